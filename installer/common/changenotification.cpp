/*
 * Refreshes two desktop caches below the data home by running an external tool for each. The
 * desktop-entry step starts only when the MIME step returned an empty string, so the caller gets
 * the first failure and the second cache is then left as it was.
 */
#include "installer/common/changenotification.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "installer/common/setuplocations.h"

namespace {

constexpr int TOOL_TIMEOUT_MS = 60000;

// Runs the tool on the directory when both exist; a missing tool is no failure.
QString RunWhenPresent(const QString& tool, const QString& directory) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QDir(directory).exists()) {
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {directory});
    // A tool that fails to start or runs past the limit ends the wait with false. That test comes
    // first because the exit status and code mean something only after the process has finished.
    if (!process.waitForFinished(TOOL_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        return QStringLiteral("Das Programm „%1 %2“ meldete einen Fehler: %3")
            .arg(tool, directory, QString::fromLocal8Bit(process.readAll()).trimmed());
    }
    return {};
}

}  // namespace

QString NotifyAssociationsChanged() {
    QString failure = RunWhenPresent(QStringLiteral("update-mime-database"),
                                     DataHome() + QStringLiteral("/mime"));
    if (failure.isEmpty()) {
        failure = RunWhenPresent(QStringLiteral("update-desktop-database"), ProgramsFolder());
    }
    return failure;
}
