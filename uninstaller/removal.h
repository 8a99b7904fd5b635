#pragma once

#include <QString>
#include <QStringList>

class CSettingsStore;
class CSetupPrompter;
class CInstallManifest;

// What the removal shows while it works: the window and a progress bar of four steps.
class CRemovalObserver {
public:
    virtual ~CRemovalObserver() = default;
    virtual void ShowWindow() = 0;
    virtual void StepIt() = 0;
    virtual void Pause(int milliseconds) = 0;
};

// Removes what the installer made: the file associations, the settings key, the recorded
// files of the installation and the menu shortcut. Files the user made or changed in the
// installation stay, and the user is told which folders were kept.
class CRemoval {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = -1;

    CRemoval(CSettingsStore& store, CSetupPrompter& prompter);

    // Asks first; the exit code of the uninstaller.
    int Run(CRemovalObserver& observer);

private:
    struct CDirectoryOutcome {
        QStringList kept;
        QStringList failed;
    };
    static CDirectoryOutcome RemoveInstalled(const QString& directory, CInstallManifest manifest);
    void RemoveAssociation(const char* extension);
    void RemoveFile(const QString& path);

    CSettingsStore& m_store;
    CSetupPrompter& m_prompter;
    QStringList m_failed;
};
