/*
 * Runs the installation in one of two modes chosen from the command line. Both check the source
 * directory first, then get a confirmed target from CTargetDlg, and then build a CInstallation
 * from it, passing on whether the target was newly created. Interactively the dialogs lead through
 * these steps; unattended the same calls are made directly, with step names printed as they begin.
 * Messages go through the prompter in both modes.
 */
#include "installer/setupapp.h"

#include <QScreen>
#include <QTextStream>

#include "app/qt/qsettingsstore.h"
#include "installer/common/setupcommandline.h"
#include "installer/common/setuplocations.h"
#include "installer/common/setupprompter.h"
#include "installer/installation.h"
#include "installer/installdlg.h"
#include "installer/setupwnd.h"
#include "installer/targetdlg.h"

namespace {

// Reports an unattended run's progress on standard output.
class CConsoleObserver : public CInstallObserver {
public:
    void BeforeStep(int step) override { QTextStream(stdout) << InstallStepName(step) << Qt::endl; }
    void CopyProgress(const QString&, int, int) override {}
};
}  // namespace

CSetupApp::CSetupApp(const QString& sourceDirectory, CSettingsStore& store)
    : m_source(sourceDirectory), m_store(store) {}

// Comes first in both modes, so an incomplete source ends the run with code 1 before the user is
// asked anything or a target directory is created.
bool CSetupApp::MediumIsComplete(CSetupPrompter& prompter) const {
    const std::optional<CSetupFailure> missing = CInstallation::CheckMedium(m_source);
    if (missing) {
        prompter.Inform(CInstallation::FailureText(*missing), QStringLiteral("tavinst"));
    }
    return !missing;
}

int CSetupApp::RunInteractive(CSetupPrompter& prompter) {
    if (!MediumIsComplete(prompter)) {
        return 1;
    }
    // Declared before the two dialogs, which are its children: locals are destroyed in reverse
    // order, so the dialogs go first and the parent never tries to delete objects that live on the
    // stack.
    CSetupWnd background;
    // Covers the screen even where no window manager maximizes it.
    background.setGeometry(background.screen()->geometry());
    background.showMaximized();
    CTargetDlg target(&background, prompter);
    // Set before Run because the dialog's accept() informs and asks through the prompter while it
    // is still open.
    prompter.SetOwner(&target);
    if (prompter.Run(target) != QDialog::Accepted) {
        // The prompter outlives the dialogs of this function, so the owner is cleared on the way
        // out, here after a cancel and below after the installation.
        prompter.SetOwner(nullptr);
        return 0;
    }
    CInstallation installation(m_source, target.Choice().directory, m_store);
    installation.SetTargetCreated(target.Choice().created);
    CInstallDlg progress(&background, installation, prompter);
    prompter.SetOwner(&progress);
    // This result is already an exit code, with 0 for success. Testing it against
    // QDialog::Accepted, which is 1, as done for the target dialog, would turn its meaning round.
    const int code = prompter.Run(progress);
    prompter.SetOwner(nullptr);
    return code;
}

int CSetupApp::RunUnattended(const QString& targetText, CSetupPrompter& prompter) {
    if (!MediumIsComplete(prompter)) {
        return 1;
    }
    // The same check the dialog makes. With no dialog to keep open for another try, a refused
    // target ends the run.
    const std::optional<CTargetChoice> choice = CTargetDlg::ConfirmTarget(targetText, prompter);
    if (!choice) {
        return 1;
    }
    CInstallation installation(m_source, choice->directory, m_store);
    installation.SetTargetCreated(choice->created);
    CConsoleObserver observer;
    const auto failure = installation.Run(observer);
    // Asked after Run but before the failure is looked at, so kept files are reported whether or
    // not the installation succeeded.
    if (!installation.KeptFilesText().isEmpty()) {
        prompter.Inform(installation.KeptFilesText(), QStringLiteral("tavinst"));
    }
    if (failure) {
        prompter.Inform(CInstallation::FailureText(*failure), QStringLiteral("tavinst"));
        return 1;
    }
    prompter.Inform(QStringLiteral("Installation erfolgreich abgeschlossen."),
                    QStringLiteral("tavinst"));
    return 0;
}

int CSetupApp::Main(int argc, char** argv) {
    CSetupCommandLine commandLine(
        argc, argv, QStringLiteral("tavinst"),
        QStringLiteral("Installiert Quarn vom Verzeichnis dieses Programms aus.\n"
                       "Ohne Optionen fragt ein Dialog nach dem Zielverzeichnis."),
        QStringLiteral("Installiert ohne Fenster; jede Frage wird mit Ja beantwortet, "
                       "Meldungen erscheinen auf der Standardausgabe. Exit-Code 0 bei Erfolg, "
                       "1 bei einem Fehler."));
    const QCommandLineOption target(
        {QStringLiteral("t"), QStringLiteral("target")},
        QStringLiteral("Zielverzeichnis der unbeaufsichtigten Installation (Vorgabe: %1).")
            .arg(DefaultTargetDirectory()),
        QStringLiteral("verzeichnis"));
    commandLine.AddOption(target);
    // A value means the run ends here with that code; without one, setup goes on.
    if (const std::optional<int> exitCode = commandLine.Parse())
        return *exitCode;
    CQSettingsStore store;
    CSetupApp setup(QCoreApplication::applicationDirPath(), store);
    if (commandLine.IsUnattended()) {
        CUnattendedPrompter prompter;
        const QCommandLineParser& parser = commandLine.Parser();
        // The target option is read only here; interactively the directory comes from the dialog's
        // edit field.
        return setup.RunUnattended(
            parser.isSet(target) ? parser.value(target) : DefaultTargetDirectory(), prompter);
    }
    CMessageBoxPrompter prompter;
    return setup.RunInteractive(prompter);
}
