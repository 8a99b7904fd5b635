#include "installer/common/setupcommandline.h"

#include <QApplication>
#include <QTextStream>

#include "app/qt/germantexts.h"

namespace {

// Decided before the application object exists, since it decides which one to make. Only
// the target alone still opens the dialogs; anything else is answered on the console, so a
// wrong option is refused even where no window can be shown.
bool WantsConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QLatin1String arg(argv[i]);
        if ((arg == QLatin1String("-t") || arg == QLatin1String("--target")) && i + 1 < argc) {
            ++i;
        } else if (!QString(arg).startsWith(QLatin1String("--target="))) {
            return true;
        }
    }
    return false;
}

}  // namespace

CSetupCommandLine::CSetupCommandLine(int& argc, char** argv, const QString& programName,
                                     const QString& description, const QString& unattendedHelp)
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe.")),
      m_unattended({QStringLiteral("u"), QStringLiteral("unattended")}, unattendedHelp) {
    if (WantsConsole(argc, argv)) {
        m_pApplication = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        m_pApplication = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(programName);
    UseGermanTexts(*m_pApplication);
    m_parser.setApplicationDescription(description);
    m_parser.addOptions({m_help, m_unattended});
}

std::optional<int> CSetupCommandLine::Parse() {
    const bool parsed = m_parser.parse(QCoreApplication::arguments());
    if (!parsed || !m_parser.positionalArguments().isEmpty()) {
        const QString name = QCoreApplication::applicationName();
        QTextStream(stderr)
            << (parsed ? QStringLiteral("Unerwartetes Argument '%1'.")
                             .arg(m_parser.positionalArguments().first())
                       : m_parser.errorText())
            << Qt::endl
            << QStringLiteral("Aufruf: %1 [Optionen]\nMehr mit: %1 --help").arg(name) << Qt::endl;
        return EXIT_USAGE;
    }
    if (m_parser.isSet(m_help)) {
        QTextStream(stdout) << m_parser.helpText();
        return 0;
    }
    return std::nullopt;
}
