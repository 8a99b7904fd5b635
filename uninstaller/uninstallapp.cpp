#include "uninstaller/uninstallapp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <memory>

#include "app/qt/germantexts.h"
#include "app/qt/qsettingsstore.h"
#include "installer/common/setupprompter.h"
#include "uninstaller/removal.h"
#include "uninstaller/uninstalldlg.h"

namespace {

class CSilentObserver : public CRemovalObserver {
public:
    void ShowWindow() override {}
    void StepIt() override {}
    void Pause(int) override {}
};

bool WantsConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QLatin1String arg(argv[i]);
        if (arg == QLatin1String("--unattended") || arg == QLatin1String("-u") ||
            arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CUninstallApp::RunInteractive(CSettingsStore& store, CSetupPrompter& prompter) {
    CUninstallDlg dialog(store, prompter);
    return dialog.exec();
}

int CUninstallApp::RunUnattended(CSettingsStore& store, CSetupPrompter& prompter) {
    CSilentObserver observer;
    return CRemoval(store, prompter).Run(observer);
}

int CUninstallApp::Main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (WantsConsole(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("uninstall"));
    UseGermanTexts(*app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Entfernt die Quarn-Installation, die in den Einstellungen unter WORKDIR "
                       "eingetragen ist."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe."));
    const QCommandLineOption unattended(
        {QStringLiteral("u"), QStringLiteral("unattended")},
        QStringLiteral("Deinstalliert ohne Fenster; die Sicherheitsfrage wird mit Ja "
                       "beantwortet, Meldungen erscheinen auf der Standardausgabe. Exit-Code 0 "
                       "bei Erfolg, -1 (255) wenn nichts installiert ist oder etwas nicht "
                       "gelöscht werden konnte."));
    parser.addOptions({help, unattended});
    if (!parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << parser.errorText() << Qt::endl;
        return CRemoval::EXIT_FAILED;
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return CRemoval::EXIT_OK;
    }
    CQSettingsStore store;
    if (parser.isSet(unattended)) {
        CUnattendedPrompter prompter;
        return RunUnattended(store, prompter);
    }
    CMessageBoxPrompter prompter;
    return RunInteractive(store, prompter);
}
