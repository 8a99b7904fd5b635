#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "installer/common/installmanifest.h"
#include "settings/settingsstore.h"

// The four steps in the order they run, as the progress dialog names them.
enum InstallStep { STEP_PREPARE, STEP_SYSTEM, STEP_COPY, STEP_MENU, STEP_COUNT };
QString InstallStepName(int step);

// A step that failed (or STEP_NONE when the medium is incomplete and nothing was begun),
// with a German description that names the path.
inline constexpr int STEP_NONE = -1;
struct CSetupFailure {
    int step;
    QString message;
};

class CInstallObserver {
public:
    virtual ~CInstallObserver() = default;
    virtual void BeforeStep(int step) = 0;
    // A copy of `count` files has done `done` of them; its progress window carries `title`.
    virtual void CopyProgress(const QString& title, int done, int count) = 0;
    // Each file the installation copies, once while part of it is written and again once it
    // is in place: the points at which a run may be cut off.
    virtual void Writing(const QString& /*path*/, bool /*inPlace*/) {}
};

// Copies the program, its examples, the help and the font from the medium to the target
// directory, writes the settings and associations and creates the menu shortcut. Every step
// checks its result and the run stops at the first failure. What it puts into the target
// directory is recorded there for the uninstaller.
class CInstallation {
public:
    CInstallation(const QString& sourceDirectory, const QString& targetDirectory,
                  CSettingsStore& store);

    // Tells that the target directory was created for this installation, so that the
    // uninstaller may remove it once it is empty.
    void SetTargetCreated(bool created) { m_targetCreated = created; }

    std::optional<CSetupFailure> Run(CInstallObserver& observer);
    // The message that names the examples Run left as the user made or changed them instead
    // of replacing them, or empty when there are none.
    QString KeptFilesText() const;

    // The failure to report before anything is done when the medium lacks a file.
    static std::optional<CSetupFailure> CheckMedium(const QString& sourceDirectory);

    // The message shown in place of the success message.
    static QString FailureText(const CSetupFailure& failure);
    // Why a target directory cannot be used (the settings hold Windows-1252 text), or empty.
    static QString TargetPathProblem(const QString& path);
    // The open command of both file types: the program's path in quotes, then "%1".
    static QString OpenCommand(const QString& program);

private:
    // Which files of the medium go where; the examples are the user's to change.
    enum class CGroup { PROGRAM, CIRCUIT, HELP, IC, TABLE };
    struct CPlannedFile {
        CGroup group;
        QString source;
        QString relative;
        QString hash;  // of the medium's file
        bool kept;
    };

    std::optional<QString> PrepareDirectories();
    std::optional<QString> AdaptSystem(CInstallObserver& observer);
    std::optional<QString> CopyFiles(CInstallObserver& observer);
    std::optional<QString> CreateStartMenu();

    void PlanFiles();
    bool SaveRecord();
    std::optional<QString> MakePath(const QString& directory);
    std::optional<QString> CopyFile(const QString& source, const QString& target,
                                    CInstallObserver& observer);
    std::optional<QString> InstallFile(const CPlannedFile& file, CInstallObserver& observer);
    std::optional<QString> CopyGroup(CGroup group, const QString& title,
                                     CInstallObserver& observer);
    std::optional<QString> SetSetting(CRootKey root, const QString& key, const QString& value);

    QString Source(const QString& relative) const;
    QString Target(const QString& relative) const;
    QString Program() const;

    QString m_source;
    QString m_target;
    CSettingsStore& m_store;
    bool m_targetCreated = false;
    CInstallManifest m_manifest;
    std::vector<CPlannedFile> m_files;
    QStringList m_kept;
};
