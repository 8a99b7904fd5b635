#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLockFile;

// A recovery copy that a session of tavex left behind when it ended without saving.
struct CRecoveryCopy {
    QString id;            // the session that wrote it
    QString copyPath;      // the circuit as it was at the last autosave
    QString originalPath;  // the document's own file; empty for a document never saved
    QDateTime time;        // when it was written
};

// The recovery copies of unsaved documents, in a folder of their own beside the settings:
// "<id>.tvx" holds the circuit, "<id>.name" the document's own path, and "<id>.lock" stays
// locked while the session that writes them runs, so a copy whose lock nobody holds was
// left by a session that crashed. The user's own files are never written.
class CRecoveryStore {
public:
    // A store in `folder`; nothing is created before the first copy is written.
    explicit CRecoveryStore(QString folder);
    // This session's copy goes: the program ended as the user wanted.
    ~CRecoveryStore();
    CRecoveryStore(const CRecoveryStore&) = delete;
    CRecoveryStore& operator=(const CRecoveryStore&) = delete;

    // "Wiederherstellung" in the settings directory.
    static QString DefaultFolder();

    // Replaces this session's copy by `bytes` (the circuit as a save writes it), each file
    // written beside and renamed over the old one; false when the folder takes nothing.
    bool Write(const std::string& bytes, const QString& originalPath);
    // Removes this session's copy.
    void Discard();
    bool HasCopy() const { return m_bHasCopy; }

    // The copies of sessions that ended without removing them, oldest first. Each stays
    // locked for this session (no second start offers it meanwhile) until it is removed or
    // released.
    std::vector<CRecoveryCopy> TakeOrphans();
    void Remove(const CRecoveryCopy& copy);
    // Leaves the copy for a later start.
    void Release(const CRecoveryCopy& copy);

private:
    QString FileOf(const QString& id, const char* suffix) const;
    void RemoveFiles(const QString& id);

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_pLock;
    std::map<QString, std::unique_ptr<QLockFile>> m_orphanLocks;
    bool m_bHasCopy = false;
};
