#include <QProcess>
#include <QStandardPaths>

#include "app/helpcommand.h"
#include "editor/qt/codepage.h"
#include "installer/common/setuplocations.h"
#include "tests/installer/qt/setupfixture.h"

namespace {

class InstallTest : public SetupFixture {
protected:
    QString Target() const { return Path("home/Meine Übungen/Quarn"); }

    QStringList MediumData(const QString& pattern) const {
        return QDir(m_medium + QStringLiteral("/data"), pattern, QDir::Name, QDir::Files)
            .entryList();
    }

    std::optional<std::string> Setting(CRootKey root, const char* key) const {
        return CQSettingsStore(m_configDir).QueryValue(root, key);
    }
};

TEST_F(InstallTest, InstallsEveryFileSettingAssociationFontAndShortcut) {
    const CRun run = Install(Target());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Installation erfolgreich abgeschlossen.")));

    const QString program = Target() + QStringLiteral("/tavex");
    EXPECT_EQ(ReadAll(program), ReadAll(m_medium + QStringLiteral("/data/tavex")));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    QStringList examples = MediumData(QStringLiteral("*.tvx")) +
                           MediumData(QStringLiteral("*.ic")) + MediumData(QStringLiteral("*.tvt"));
    examples.sort();
    EXPECT_EQ(Contents(Target() + QStringLiteral("/Beispiele")), examples);
    EXPECT_EQ(Contents(Target() + QStringLiteral("/help")),
              Contents(m_medium + QStringLiteral("/help")));
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/help/index.html")),
              ReadAll(m_medium + QStringLiteral("/help/index.html")));
    EXPECT_EQ(ReadAll(m_dataHome + QStringLiteral("/fonts/Cour___0.ttf")),
              ReadAll(m_medium + QStringLiteral("/data/Cour___0.ttf")));
    // The installed companion draws through the picture module installed beside it.
    QProcess tavsim;
    const QString picture = Path("Blinker.png");
    tavsim.start(
        Target() + QStringLiteral("/tavsim"),
        {QStringLiteral("export"), Target() + QStringLiteral("/Beispiele/Blinker.tvx"), picture});
    ASSERT_TRUE(tavsim.waitForFinished());
    EXPECT_EQ(tavsim.exitCode(), 0) << tavsim.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(picture).isFile());

    const std::string target = ToAnsi(Target());
    const std::string command = "\"" + target + "/tavex\" \"%1\"";
    const CRootKey classes = CRootKey::HKEY_CLASSES_ROOT;
    const CRootKey machine = CRootKey::HKEY_LOCAL_MACHINE;
    EXPECT_EQ(Setting(classes, ".tvx\\DefaultIcon"), target + "/tavex,1");
    EXPECT_EQ(Setting(classes, ".tvx\\Shell\\Open\\Command"), command);
    EXPECT_EQ(Setting(classes, ".ic\\DefaultIcon"), target + "/tavex,2");
    EXPECT_EQ(Setting(classes, ".ic\\Shell\\Open\\Command"), command);
    EXPECT_EQ(Setting(machine, "SOFTWARE\\Tavex\\HELP"), target + "/help");
    EXPECT_EQ(Setting(machine, "\\Software\\Tavex\\WORKDIR"), target);
    // What tavex looks up at start-up and for F1 leads to the installed program and help.
    CQSettingsStore store(m_configDir);
    const std::optional<std::string> help = HelpDocumentPath(store);
    ASSERT_TRUE(help);
    EXPECT_TRUE(QFileInfo(FromAnsi(*help)).isFile()) << *help;
    EXPECT_TRUE(QFileInfo(FromAnsi(*Setting(machine, "SOFTWARE\\Tavex\\WORKDIR")) +
                          QStringLiteral("/tavex"))
                    .isExecutable());

    const QByteArray mime = ReadAll(m_dataHome + QStringLiteral("/mime/packages/quarn.xml"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.tvx\"/>"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.ic\"/>"));
    const QString entry = m_dataHome + QStringLiteral("/applications/Quarn/quarn-starten.desktop");
    const QByteArray desktop = ReadAll(entry);
    EXPECT_TRUE(desktop.contains("\nName=Quarn starten\n"));
    EXPECT_TRUE(desktop.contains("\nComment=Quarn\n"));
    EXPECT_TRUE(desktop.contains("\nExec=\"" + Target().toUtf8() + "/tavex\" %f\n"));
    EXPECT_TRUE(
        desktop.contains("\nMimeType=application/x-quarn-circuit;application/x-quarn-ic;\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=quarn\n"));
    for (const char* icon : {"apps/quarn.svg", "mimetypes/application-x-quarn-circuit.svg",
                             "mimetypes/application-x-quarn-ic.svg"}) {
        EXPECT_TRUE(QFileInfo::exists(m_dataHome + QStringLiteral("/icons/hicolor/scalable/") +
                                      QLatin1String(icon)))
            << icon;
    }
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        const CRun validation = Run(validator, {entry});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    }
    // The change notification rebuilt the caches that file managers and xdg-open read.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        const QByteArray globs = ReadAll(m_dataHome + QStringLiteral("/mime/globs2"));
        EXPECT_TRUE(globs.contains("application/x-quarn-circuit:*.tvx"));
        EXPECT_TRUE(globs.contains("application/x-quarn-ic:*.ic"));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        const QByteArray cache =
            ReadAll(m_dataHome + QStringLiteral("/applications/mimeinfo.cache"));
        EXPECT_TRUE(cache.contains("application/x-quarn-circuit=Quarn-quarn-starten.desktop;"));
    }
}

TEST_F(InstallTest, InstallingTwiceReplacesTheProgramAndTheFontWithoutAsking) {
    ASSERT_EQ(Install(Target()).exitCode, 0);
    for (const QString& path :
         {Target() + QStringLiteral("/tavex"), m_dataHome + QStringLiteral("/fonts/Cour___0.ttf"),
          Target() + QStringLiteral("/help/index.html")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged");
    }
    const CRun again = Install(Target());
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(QStringLiteral("Frage"))) << again.output.toStdString();
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/tavex")),
              ReadAll(m_medium + QStringLiteral("/data/tavex")));
    EXPECT_EQ(ReadAll(m_dataHome + QStringLiteral("/fonts/Cour___0.ttf")),
              ReadAll(m_medium + QStringLiteral("/data/Cour___0.ttf")));
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/help/index.html")),
              ReadAll(m_medium + QStringLiteral("/help/index.html")));
}

TEST_F(InstallTest, AFailedStepIsReportedWithItsNameAndPathInsteadOfSuccess) {
    QFile fonts(m_dataHome + QStringLiteral("/fonts"));
    ASSERT_TRUE(fonts.open(QIODevice::WriteOnly));
    fonts.close();
    const CRun fontRun = Install(Target());
    EXPECT_EQ(fontRun.exitCode, 1);
    EXPECT_TRUE(fontRun.output.contains(QStringLiteral("„System anpassen“")));
    EXPECT_TRUE(fontRun.output.contains(fonts.fileName())) << fontRun.output.toStdString();
    ASSERT_TRUE(fonts.remove());
    struct Case {
        const char* blocked;  // made a file where the step needs a folder
        const char* step;
    };
    for (const Case& c :
         {Case{"Beispiele", "Verzeichnisse vorbereiten"}, Case{"help", "Dateien kopieren"}}) {
        SCOPED_TRACE(c.step);
        const QString target = Path("target") + QLatin1String(c.step).left(3);
        ASSERT_TRUE(QDir().mkpath(target));
        QFile blocker(target + u'/' + QLatin1String(c.blocked));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const CRun run = Install(target);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains(
            QStringLiteral("beim Schritt „%1“ fehlgeschlagen").arg(QLatin1String(c.step))))
            << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(blocker.fileName())) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("erfolgreich")));
    }
}

TEST_F(InstallTest, AnIncompleteMediumChangesNothing) {
    ASSERT_TRUE(QFile::remove(m_medium + QStringLiteral("/data/Cour___0.ttf")));
    const CRun run = Install(Target());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("fehlt auf dem Installationsmedium")));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(QFileInfo::exists(m_configDir));
    EXPECT_TRUE(Contents(m_dataHome).isEmpty());
}

TEST_F(InstallTest, HelpDescribesTheUnattendedMode) {
    const CRun run = Run(QStringLiteral("tavinst"), {QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("--unattended")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("--target")));
}

}  // namespace
