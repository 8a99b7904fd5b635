/*
 * Keeps one recovery copy for this session and finds those that other sessions left behind. Write
 * takes the session's lock the first time and holds it until destruction, while Discard removes
 * only the files. TakeOrphans tells dead sessions from running ones by trying their locks, and it
 * keeps the locks it gets in m_orphanLocks until Remove or Release gives each one up.
 */
#include "app/qt/recoverystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <filesystem>

#include "app/qt/qsettingsstore.h"
#include "fileformat/replacingfile.h"

namespace {

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A lock that only a dead owner makes stale, however long its session runs.
std::unique_ptr<QLockFile> MakeLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

// Process numbers are reused, so the time in milliseconds is added to tell sessions apart.
CRecoveryStore::CRecoveryStore(QString folder)
    : m_folder(std::move(folder)),
      m_id(QStringLiteral("%1-%2")
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch())) {}

// The files go before the lock: unlocked first, they could be taken for an orphan by another
// session starting at that moment.
CRecoveryStore::~CRecoveryStore() {
    Discard();
    m_orphanLocks.clear();
    if (m_pLock)
        m_pLock->unlock();
}

QString CRecoveryStore::DefaultFolder() {
    return CQSettingsStore::ConfigDirectory() + QStringLiteral("/Wiederherstellung");
}

QString CRecoveryStore::FileOf(const QString& id, const char* suffix) const {
    return m_folder + QLatin1Char('/') + id + QLatin1String(suffix);
}

bool CRecoveryStore::Write(const std::string& bytes, const QString& originalPath) {
    if (!QDir().mkpath(m_folder))
        return false;
    // The lock is held before any copy appears. A failed attempt is dropped, so the next Write
    // tries again.
    if (!m_pLock) {
        m_pLock = MakeLock(FileOf(m_id, ".lock"));
        if (!m_pLock->tryLock(0)) {
            m_pLock.reset();
            return false;
        }
    }
    // The name goes first, so a copy never stands without it.
    const QByteArray name = originalPath.toUtf8();
    if (!ReplaceFileContents(FsPath(FileOf(m_id, ".name")), name.toStdString()) ||
        !ReplaceFileContents(FsPath(FileOf(m_id, ".tvx")), bytes))
        return false;
    m_bHasCopy = true;
    return true;
}

// The copy goes first: TakeOrphans lists only "*.tvx", so a removal cut short here offers nothing.
void CRecoveryStore::RemoveFiles(const QString& id) {
    QFile::remove(FileOf(id, ".tvx"));
    QFile::remove(FileOf(id, ".name"));
}

void CRecoveryStore::Discard() {
    if (!m_bHasCopy)
        return;
    RemoveFiles(m_id);
    m_bHasCopy = false;
}

std::vector<CRecoveryCopy> CRecoveryStore::TakeOrphans() {
    std::vector<CRecoveryCopy> copies;
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*.tvx")}, QDir::Files);
    for (const QFileInfo& file : files) {
        const QString id = file.completeBaseName();
        // Orphans already held are skipped, so a second call returns only further ones.
        if (id == m_id || m_orphanLocks.count(id) != 0)
            continue;
        std::unique_ptr<QLockFile> lock = MakeLock(FileOf(id, ".lock"));
        if (!lock->tryLock(0))
            continue;  // its session still runs
        QFile name(FileOf(id, ".name"));
        QString original;
        // Without a readable name file the path stays empty, as for a document never saved.
        if (name.open(QIODevice::ReadOnly))
            original = QString::fromUtf8(name.readAll());
        copies.push_back({id, file.absoluteFilePath(), original, file.lastModified()});
        m_orphanLocks[id] = std::move(lock);
    }
    // The id settles equal times, so the order is fixed.
    std::sort(copies.begin(), copies.end(), [](const CRecoveryCopy& a, const CRecoveryCopy& b) {
        return a.time != b.time ? a.time < b.time : a.id < b.id;
    });
    return copies;
}

// The files are deleted while the lock is still held; erasing the entry destroys the lock object,
// which unlocks it.
void CRecoveryStore::Remove(const CRecoveryCopy& copy) {
    RemoveFiles(copy.id);
    m_orphanLocks.erase(copy.id);
}

void CRecoveryStore::Release(const CRecoveryCopy& copy) {
    m_orphanLocks.erase(copy.id);
}
