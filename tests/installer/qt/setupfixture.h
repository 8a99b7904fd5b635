#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "app/qt/qsettingsstore.h"
#include "installer/common/setupprompter.h"
#include "tests/qtapp.h"

// A machine of its own for each test: a home, a data home and a settings directory in a
// temporary folder, and a copy of the medium in a folder whose name has blanks. The
// environment is set for this process (for in-process dialog tests) and for the programs run.
class SetupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        ASSERT_TRUE(m_root.isValid());
        m_home = Path("home");
        m_dataHome = Path("home/.local/share");
        m_configDir = Path("config");
        m_medium = Path("Quarn CD");
        ASSERT_TRUE(QDir().mkpath(m_dataHome));
        for (const auto& [name, value] : Environment()) {
            const QByteArray key = name.toLatin1();
            m_saved.push_back(
                {key, qEnvironmentVariableIsSet(key) ? std::optional(qgetenv(key)) : std::nullopt});
            qputenv(name.toLatin1(), value.toLocal8Bit());
        }
        const QString medium = QStringLiteral(QUARN_MEDIUM_DIR);
        if (!QFileInfo::exists(medium + QStringLiteral("/data/tavex")) &&
            !QFileInfo::exists(QStringLiteral(QUARN_SOURCE_DIR "/app/tavex/CMakeLists.txt"))) {
            GTEST_SKIP() << "tavex is not in the tree yet, so the medium has no program";
        }
        ASSERT_TRUE(CopyTree(medium, m_medium)) << "the medium " << medium.toStdString();
    }

    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    QString Path(const char* relative) const {
        return m_root.filePath(QString::fromUtf8(relative));
    }

    std::vector<std::pair<QString, QString>> Environment() const {
        return {{QStringLiteral("HOME"), m_home},
                {QStringLiteral("XDG_DATA_HOME"), m_dataHome},
                {QStringLiteral("XDG_CONFIG_HOME"), Path("home/.config")},
                // Caches that the toolkit's fonts may write stay out of the watched home.
                {QStringLiteral("XDG_CACHE_HOME"), Path("cache")},
                {QStringLiteral("QUARN_CONFIG_DIR"), m_configDir},
                {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    }

    struct CRun {
        int exitCode;
        QString output;
    };

    // Runs a program of the medium copy (or of `directory`) with the test's environment.
    CRun Run(const QString& program, const QStringList& arguments,
             const QString& directory = {}) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : Environment()) {
            env.insert(name, value);
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QDir(directory.isEmpty() ? m_medium : directory).filePath(program),
                      arguments);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return {-1000, QStringLiteral("timed out")};
        }
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    CRun Install(const QString& target) const {
        return Run(QStringLiteral("tavinst"),
                   {QStringLiteral("--unattended"), QStringLiteral("--target"), target});
    }

    CRun Uninstall() const {
        return Run(QStringLiteral("uninstall"), {QStringLiteral("--unattended")});
    }

    // Every file and folder below a directory, relative to it, sorted.
    static QStringList Contents(const QString& directory) {
        QStringList entries;
        QDirIterator it(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            entries.append(QDir(directory).relativeFilePath(it.next()));
        }
        entries.sort();
        return entries;
    }

    static bool CopyTree(const QString& from, const QString& to) {
        if (!QDir().mkpath(to)) {
            return false;
        }
        for (const QString& relative : Contents(from)) {
            const QString source = QDir(from).filePath(relative);
            const QString target = QDir(to).filePath(relative);
            const bool ok =
                QFileInfo(source).isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A prompter that answers from a script and remembers what it was shown.
    class CScriptedPrompter : public CSetupPrompter {
    public:
        explicit CScriptedPrompter(bool answer) : m_answer(answer) {}
        void Inform(const QString& text, const QString& caption) override {
            m_shown.append(caption + QStringLiteral(": ") + text);
        }
        bool Ask(const QString& text, const QString& caption) override {
            m_shown.append(caption + QStringLiteral("? ") + text);
            return m_answer;
        }
        // A dialog that `m_answerDialog` takes is answered by it at once; the others run.
        int Run(QDialog& dialog) override {
            if (m_answerDialog) {
                if (const std::optional<int> result = m_answerDialog(dialog))
                    return *result;
            }
            return dialog.exec();
        }
        QStringList m_shown;
        std::function<std::optional<int>(QDialog&)> m_answerDialog;

    private:
        bool m_answer;
    };

    QTemporaryDir m_root;
    QString m_home;
    QString m_dataHome;
    QString m_configDir;
    QString m_medium;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
