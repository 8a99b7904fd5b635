#pragma once

#include <QString>

class CSettingsStore;
class CSetupPrompter;

// The installer program: the background window, the target dialog and the progress dialog,
// or, unattended, the same installation without windows.
class CSetupApp {
public:
    CSetupApp(const QString& sourceDirectory, CSettingsStore& store);

    // The exit code: 0 after a successful installation or a cancel, 1 after a failure.
    int RunInteractive(CSetupPrompter& prompter);
    int RunUnattended(const QString& targetText, CSetupPrompter& prompter);

    // Parses the command line and runs the matching mode.
    static int Main(int argc, char** argv);

private:
    bool MediumIsComplete(CSetupPrompter& prompter) const;

    QString m_source;
    CSettingsStore& m_store;
};
