#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>
#include <optional>

// The start of tavinst and uninstall: the application object (without windows when the run
// is unattended or only shows the help), German texts, and the options both understand,
// "--help" and "--unattended", besides the program's own.
class CSetupCommandLine {
public:
    CSetupCommandLine(int& argc, char** argv, const QString& programName,
                      const QString& description, const QString& unattendedHelp);

    void AddOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    // Wrong usage: an unknown option, a missing value, an argument neither program takes.
    static constexpr int EXIT_USAGE = 64;

    // Parses the arguments. An exit code when the run ends here: EXIT_USAGE after a wrong
    // argument (the message and the usage line on standard error), 0 after showing the help.
    std::optional<int> Parse();

    bool IsUnattended() const { return m_parser.isSet(m_unattended); }
    const QCommandLineParser& Parser() const { return m_parser; }

private:
    std::unique_ptr<QCoreApplication> m_pApplication;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_unattended;
};
