#include "installer/common/setupcommandline.h"

#include <QApplication>
#include <QTextStream>

#include "app/qt/germantexts.h"

namespace {

// Decided before the application object exists, since it decides which one to make.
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

std::optional<int> CSetupCommandLine::Parse(int errorCode) {
    if (!m_parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << m_parser.errorText() << Qt::endl;
        return errorCode;
    }
    if (m_parser.isSet(m_help)) {
        QTextStream(stdout) << m_parser.helpText();
        return 0;
    }
    return std::nullopt;
}
