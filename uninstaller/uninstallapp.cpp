/*
 * Runs the same CRemoval either behind a dialog or without windows. Main parses the command line,
 * then creates the settings store and the prompter that fits the mode. Both live on its stack
 * until the run returns, so the removal can work through references to them.
 */
#include "uninstaller/uninstallapp.h"

#include "app/qt/qsettingsstore.h"
#include "installer/common/setupcommandline.h"
#include "installer/common/setupprompter.h"
#include "uninstaller/removal.h"
#include "uninstaller/uninstalldlg.h"

namespace {

// Ignores the progress calls, so an unattended run neither shows a window nor waits in pauses.
class CSilentObserver : public CRemovalObserver {
public:
    void ShowWindow() override {}
    void StepIt() override {}
    void Pause(int) override {}
};
}  // namespace

int CUninstallApp::RunInteractive(CSettingsStore& store, CSetupPrompter& prompter) {
    CUninstallDlg dialog(store, prompter);
    // The result is the code that the dialog's OnOK passes to done().
    return dialog.exec();
}

int CUninstallApp::RunUnattended(CSettingsStore& store, CSetupPrompter& prompter) {
    CSilentObserver observer;
    return CRemoval(store, prompter).Run(observer);
}

int CUninstallApp::Main(int argc, char** argv) {
    CSetupCommandLine commandLine(
        argc, argv, QStringLiteral("uninstall"),
        QStringLiteral("Entfernt die Quarn-Installation, die in den Einstellungen unter WORKDIR "
                       "eingetragen ist."),
        QStringLiteral("Deinstalliert ohne Fenster; die Sicherheitsfrage wird mit Ja "
                       "beantwortet, Meldungen erscheinen auf der Standardausgabe. Exit-Code 0 "
                       "bei Erfolg, -1 (255) wenn nichts installiert ist oder etwas nicht "
                       "gelöscht werden konnte."));
    // A value here ends the program before the settings store is created.
    if (const std::optional<int> exitCode = commandLine.Parse())
        return *exitCode;
    CQSettingsStore store;
    if (commandLine.IsUnattended()) {
        CUnattendedPrompter prompter;
        return RunUnattended(store, prompter);
    }
    CMessageBoxPrompter prompter;
    return RunInteractive(store, prompter);
}
