/*
 * Runs whole installations and removals in the fixture's private home and compares the result with
 * the medium, the settings and the desktop files. The first tests cover a fresh installation, a
 * repeated one, kept user files and failing steps. The later ones end an installation abruptly in
 * a child process and then expect either the uninstaller or a second run to cope with what is
 * left. The installation record in the target links these cases, since it decides which files
 * count as installed and which as the user's.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdlib>

#include "app/helpcommand.h"
#include "editor/qt/codepage.h"
#include "installer/common/installmanifest.h"
#include "installer/common/setuplocations.h"
#include "installer/installation.h"
#include "installer/targetdlg.h"
#include "tests/installer/qt/setupfixture.h"

namespace {

// Adds to the setup fixture a common target folder and helpers to read the medium, the settings
// and the installation record.
class InstallTest : public SetupFixture {
protected:
    // The space and the umlaut put quoting and character conversion to the test wherever this path
    // is written.
    QString Target() const { return Path("home/Meine Übungen/Quarn"); }

    // Names of the plain files in the medium's data folder that match `pattern`, sorted by name
    // and without a path.
    QStringList MediumData(const QString& pattern) const {
        return QDir(m_medium + QStringLiteral("/data"), pattern, QDir::Name, QDir::Files)
            .entryList();
    }

    // Opens the store anew for each call, so the value comes from what the installer has saved and
    // not from a store opened earlier.
    std::optional<std::string> Setting(CRootKey root, const char* key) const {
        return CQSettingsStore(m_configDir).QueryValue(root, key);
    }

    // Creates the parent folders and replaces earlier content. A failing ASSERT leaves only this
    // helper, so the calling test goes on with its failure recorded.
    static void Write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Whether the record of `target` counts the file's present content as installed.
    static bool RecordedAsInstalled(const QString& target, const QString& relative) {
        // Also false when there is no readable record. HashesOf may give several hashes for one
        // path; one match is enough.
        const std::optional<CInstallManifest> record = CInstallManifest::Load(target);
        return record && record->HashesOf(relative).contains(
                             CInstallManifest::HashOf(target + u'/' + relative));
    }
};

TEST_F(InstallTest, InstallsEveryFileSettingAssociationFontAndShortcut) {
    const CRun run = Install(Target());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Installation erfolgreich abgeschlossen.")));

    const QString program = Target() + QStringLiteral("/tavex");
    EXPECT_EQ(ReadAll(program), ReadAll(m_medium + QStringLiteral("/data/tavex")));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    QStringList examples =
        MediumData(QStringLiteral("*.tvx")) + MediumData(QStringLiteral("*.ic")) +
        MediumData(QStringLiteral("*.tvt")) + MediumData(QStringLiteral("*.hex"));
    // Each pattern gave a list sorted by itself; the joined list has to be sorted again to match
    // the order of Contents.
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
    // The picture goes outside the target, so the export does not add a file to the installation.
    const QString picture = Path("Blinker.png");
    tavsim.start(
        Target() + QStringLiteral("/tavsim"),
        {QStringLiteral("export"), Target() + QStringLiteral("/Beispiele/Blinker.tvx"), picture});
    ASSERT_TRUE(tavsim.waitForFinished());
    EXPECT_EQ(tavsim.exitCode(), 0) << tavsim.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(picture).isFile());

    // The settings hold paths as ANSI bytes, so the umlaut in the target has to be converted
    // before comparing.
    const std::string target = ToAnsi(Target());
    const std::string command = "\"" + target + "/tavex\" \"%1\"";
    const CRootKey classes = CRootKey::HKEY_CLASSES_ROOT;
    const CRootKey machine = CRootKey::HKEY_LOCAL_MACHINE;
    EXPECT_EQ(Setting(classes, ".tvx\\DefaultIcon"), target + "/tavex,1");
    EXPECT_EQ(Setting(classes, ".tvx\\Shell\\Open\\Command"), command);
    EXPECT_EQ(Setting(classes, ".ic\\DefaultIcon"), target + "/tavex,2");
    EXPECT_EQ(Setting(classes, ".ic\\Shell\\Open\\Command"), command);
    EXPECT_EQ(Setting(machine, "SOFTWARE\\Tavex\\HELP"), target + "/help");
    // This key has a leading backslash and another case than the one used for the same setting
    // further down; both spellings must find it.
    EXPECT_EQ(Setting(machine, "\\Software\\Tavex\\WORKDIR"), target);
    // What tavex looks up at start-up and for F1 leads to the installed program and help.
    CQSettingsStore store(m_configDir);
    // Goes through the program's own lookup instead of comparing the setting, so the installed
    // help is proved reachable.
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
    // The line breaks on both sides make these checks match whole lines, so a longer value or a
    // key that merely ends the same does not pass.
    EXPECT_TRUE(desktop.contains("\nName=Quarn starten\n"));
    EXPECT_TRUE(desktop.contains("\nComment=Quarn\n"));
    // The desktop entry holds the path in UTF-8, unlike the settings above.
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
    // The validator and the two database tools below may be absent on a system; their checks are
    // then left out instead of failing.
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
        // The cache names an entry by its path below applications with slashes turned into dashes:
        // Quarn/quarn-starten.desktop becomes Quarn-quarn-starten.desktop.
        EXPECT_TRUE(cache.contains("application/x-quarn-circuit=Quarn-quarn-starten.desktop;"));
    }
}

TEST_F(InstallTest, InstallingTwiceReplacesTheProgramAndTheFontWithoutAsking) {
    ASSERT_EQ(Install(Target()).exitCode, 0);
    // Program, font and help belong to the installer, so changed copies are replaced without a
    // word, while changed examples are kept. Each file is closed at the end of its round, before
    // the second installation reads it.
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

TEST_F(InstallTest, ReinstallingKeepsTheExamplesTheUserMadeOrChangedAndNamesThem) {
    const QString before = Path("home/Vorher");  // the user's circuit was there first
    // `before` holds only the user's file and has not been installed into, so its first
    // installation meets a file without a record. Target() covers the other case: an installed
    // example changed afterwards.
    Write(before + QStringLiteral("/Beispiele/Blinker.tvx"), "MEINE SCHALTUNG");
    ASSERT_EQ(Install(Target()).exitCode, 0);
    Write(Target() + QStringLiteral("/Beispiele/Blinker.tvx"), "MY WORK");
    // A newer medium: an example the user left alone follows it.
    const QString updated = QStringLiteral("Beispiele/") + MediumData(QStringLiteral("*.ic"))[0];
    // "Beispiele/" is 10 characters long, so mid(10) leaves the bare name the file has on the
    // medium. This must follow the first installation, or the target would have received the new
    // content from the start.
    Write(m_medium + QStringLiteral("/data/") + updated.mid(10), "neu");
    // For Target() this is a second installation: the untouched example still matches its record
    // and is replaced by "neu". For `before` it is the first, and the same example is simply new
    // there.
    for (const auto& [target, mine] : {std::pair{Target(), QByteArray("MY WORK")},
                                       std::pair{before, QByteArray("MEINE SCHALTUNG")}}) {
        SCOPED_TRACE(target.toStdString());
        const CRun run = Install(target);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(ReadAll(target + QStringLiteral("/Beispiele/Blinker.tvx")), mine);
        EXPECT_TRUE(run.output.contains(
            QStringLiteral("tavinst: Diese Dateien haben Sie selbst angelegt oder geändert; sie "
                           "wurden behalten und nicht durch die des Installationsmediums "
                           "ersetzt:\n") +
            target + QStringLiteral("/Beispiele/Blinker.tvx\n")))
            << run.output.toStdString();
        // Each named file contributes one path with this folder, so a count of 1 means the updated
        // example was not reported as kept.
        EXPECT_EQ(run.output.count(QStringLiteral("/Beispiele/")), 1) << "only that file is named";
        EXPECT_TRUE(run.output.contains(QStringLiteral("erfolgreich abgeschlossen")));
        EXPECT_FALSE(run.output.contains(QStringLiteral("Frage")));
        EXPECT_EQ(ReadAll(target + u'/' + updated), QByteArray("neu"));
        // The record never claims the user's content, so the uninstaller leaves it too.
        EXPECT_FALSE(RecordedAsInstalled(target, QStringLiteral("Beispiele/Blinker.tvx")));
        EXPECT_TRUE(RecordedAsInstalled(target, updated));
    }
    // `before` was installed last, and it is the installation the uninstaller clears. The user's
    // circuit stays, and with it the folder that holds it.
    ASSERT_EQ(Uninstall().exitCode, 0);
    EXPECT_EQ(Contents(before), (QStringList{"Beispiele", "Beispiele/Blinker.tvx"}));
    EXPECT_EQ(ReadAll(before + QStringLiteral("/Beispiele/Blinker.tvx")),
              QByteArray("MEINE SCHALTUNG"));
}

TEST_F(InstallTest, AFailedStepIsReportedWithItsNameAndPathInsteadOfSuccess) {
    // A plain file where the font folder belongs makes the folder impossible to create, whatever
    // rights the test runs with.
    QFile fonts(m_dataHome + QStringLiteral("/fonts"));
    ASSERT_TRUE(fonts.open(QIODevice::WriteOnly));
    fonts.close();
    const CRun fontRun = Install(Target());
    EXPECT_EQ(fontRun.exitCode, 1);
    EXPECT_TRUE(fontRun.output.contains(QStringLiteral("„System anpassen“")));
    EXPECT_TRUE(fontRun.output.contains(fonts.fileName())) << fontRun.output.toStdString();
    // The obstacle has to go before the next cases, so that each run has just the one failure it
    // is meant to show.
    ASSERT_TRUE(fonts.remove());
    struct Case {
        const char* blocked;  // made a file where the step needs a folder
        const char* step;
    };
    for (const Case& c :
         {Case{"Beispiele", "Verzeichnisse vorbereiten"}, Case{"help", "Dateien kopieren"}}) {
        SCOPED_TRACE(c.step);
        // The first three letters of the step keep the targets apart: "targetVer" and "targetDat".
        // Neither run sees what the other left.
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
        // The message must name the blocking path besides the step, so the user can tell what is
        // in the way.
        EXPECT_TRUE(run.output.contains(blocker.fileName())) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("erfolgreich")));
    }
}

TEST_F(InstallTest, AnIncompleteMediumChangesNothing) {
    // The font is a single file of many, yet its absence has to be noticed before anything is
    // written: no target, no settings and no desktop files may appear.
    ASSERT_TRUE(QFile::remove(m_medium + QStringLiteral("/data/Cour___0.ttf")));
    const CRun run = Install(Target());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("fehlt auf dem Installationsmedium")));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(QFileInfo::exists(m_configDir));
    EXPECT_TRUE(Contents(m_dataHome).isEmpty());
}

// Ends the process as a kill would, at one point of an installation: before its first step,
// or when the file whose path ends so is part written or in place.
class CStoppingObserver : public CInstallObserver {
public:
    // The name is kept as a pointer and not copied, so it must outlive the observer; the literals
    // from Stops() do. Null selects the stop before the first step.
    CStoppingObserver(const char* file, bool inPlace) : m_file(file), m_inPlace(inPlace) {}
    void BeforeStep(int step) override {
        if (m_file == nullptr && step == STEP_PREPARE) {
            // _Exit runs no destructors and no exit handlers, so temporary files and half-done
            // work stay as after a kill. Code 9 differs from the 1 and 0 used below, so the parent
            // can tell that the stop was reached.
            std::_Exit(9);
        }
    }
    void CopyProgress(const QString&, int, int) override {}
    void Writing(const QString& path, bool inPlace) override {
        // Writing is told the path and whether the file is still part written or already in place;
        // both must match. The leading slash in names such as "/tavex" keeps longer file names
        // with the same ending from matching.
        if (m_file != nullptr && inPlace == m_inPlace && path.endsWith(QLatin1String(m_file))) {
            std::_Exit(9);
        }
    }

private:
    const char* m_file;
    bool m_inPlace;
};

// Leaves an installation cut off at a chosen point and checks what remains after it is removed.
// Prepare sets the scene and calls InstallUntil, which runs RunUntil in a child process; the test
// itself then continues on the same folders.
class InterruptedInstallTest : public InstallTest {
protected:
    struct CStop {
        const char* file;  // nullptr: before the first step
        bool inPlace;
        bool overInstallation;  // an update of a whole installation from a newer medium
    };

    // The installation as tavinst runs it, up to the stop.
    void RunUntil(const CStop& stop) {
        // Answers yes when asked to create the target, so the child makes the folder itself unless
        // an earlier installation is there.
        CScriptedPrompter prompter(true);
        const std::optional<CTargetChoice> choice = CTargetDlg::ConfirmTarget(Target(), prompter);
        if (!choice) {
            std::_Exit(1);
        }
        CQSettingsStore store;
        CInstallation installation(m_medium, choice->directory, store);
        // Passes on whether the folder was made just now, so that the installation can count it as
        // its own and have it removed later.
        installation.SetTargetCreated(choice->created);
        CStoppingObserver observer(stop.file, stop.inPlace);
        installation.Run(observer);
    }

    // Runs it in a child process that the stop ends.
    void InstallUntil(const CStop& stop) {
        // In the "fast" style the child is forked at this point and carries on with the state
        // prepared so far. The "threadsafe" style would start the test again from its beginning,
        // with a new fixture.
        GTEST_FLAG_SET(death_test_style, "fast");
        // If the stop is never reached, the installation runs to its end and _Exit(0) follows; the
        // code is then not 9 and the test fails instead of passing without an interruption.
        EXPECT_EXIT((RunUntil(stop), std::_Exit(0)), ::testing::ExitedWithCode(9), "");
        // A write of the record cut off earlier left its fresh file as well.
        Write(Target() + QStringLiteral("/installation.lst.12-0.tmp"), "Quarn-Inst");
    }

    void Prepare(const CStop& stop) {
        // For an update, a whole installation is made first and the medium's program is then
        // lengthened, so old and new program differ in their hash. The file closes with this
        // block, before the child copies it.
        if (stop.overInstallation) {
            ASSERT_EQ(Install(Target()).exitCode, 0);
            QFile program(m_medium + QStringLiteral("/data/tavex"));
            ASSERT_TRUE(program.open(QIODevice::Append));
            program.write("newer");
        }
        InstallUntil(stop);
    }

    // Nothing of the installation is left but the font, which other programs may use.
    void ExpectAllRemoved() const {
        EXPECT_FALSE(QFileInfo::exists(Target())) << Contents(Target()).join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_dataHome + QStringLiteral("/mime/packages/quarn.xml")));
        EXPECT_FALSE(QFileInfo::exists(m_dataHome + QStringLiteral("/applications/Quarn")));
        // Looks for picture files only, as the folders of the icon theme are shared and may stay.
        EXPECT_TRUE(Contents(m_dataHome + QStringLiteral("/icons"))
                        .filter(QStringLiteral(".svg"))
                        .isEmpty());
        // Searches the whole home, which catches temporary files left outside the target as well.
        EXPECT_TRUE(
            Contents(m_home).filter(QRegularExpression(QStringLiteral("\\.tmp$"))).isEmpty())
            << Contents(m_home).join(u' ').toStdString();
        EXPECT_FALSE(CQSettingsStore(m_configDir)
                         .KeyExists(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex"));
    }

    // Four points: before anything is copied, with the font part written, with an example part
    // written, and during an update just after the new program has replaced the old one.
    static std::vector<CStop> Stops() {
        return {{nullptr, false, false},
                {"/fonts/Cour___0.ttf", false, false},
                {"/Beispiele/Blinker.tvx", false, false},
                {"/tavex", true, true}};
    }
};

TEST_F(InterruptedInstallTest, TheUninstallerRemovesWhatACutOffInstallationLeft) {
    for (const CStop& stop : Stops()) {
        if (stop.file == nullptr) {
            continue;  // no setting leads to it yet: only a new run can finish it
        }
        SCOPED_TRACE(std::string(stop.file) + (stop.inPlace ? " in place" : " part written") +
                     (stop.overInstallation ? " over an installation" : ""));
        Prepare(stop);
        const CRun run = Uninstall();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // "behalten" is the word used for files kept as the user's. After the stopped update the
        // program is already the new one, and it must still be recognised as installed.
        EXPECT_FALSE(run.output.contains(QStringLiteral("behalten"))) << run.output.toStdString();
        ExpectAllRemoved();
        // The rounds share one home, so after a failure the leftovers would only make the next
        // rounds fail too.
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(InterruptedInstallTest, ASecondRunFinishesACutOffInstallation) {
    const QString program = m_medium + QStringLiteral("/data/tavex");
    // Prepare lengthens the medium's program for an update, so the first content is remembered
    // here and written back at the end of each round.
    const QByteArray firstProgram = ReadAll(program);
    for (const CStop& stop : Stops()) {
        SCOPED_TRACE(std::string(stop.file ? stop.file : "before the first step") +
                     (stop.inPlace ? " in place" : " part written") +
                     (stop.overInstallation ? " over an installation" : ""));
        Prepare(stop);
        const CRun run = Install(Target());
        // What the first run left must not look like the user's work: the second run finishes
        // without keeping anything and puts the medium's program in place, with its executable
        // right.
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("behalten"))) << run.output.toStdString();
        EXPECT_EQ(ReadAll(Target() + QStringLiteral("/tavex")), ReadAll(program));
        EXPECT_TRUE(QFileInfo(Target() + QStringLiteral("/tavex")).isExecutable());
        // The record lists each file once, as it is now, and the folders the installer made.
        const std::optional<CInstallManifest> record = CInstallManifest::Load(Target());
        ASSERT_TRUE(record);
        QStringList listed;
        for (const CInstallManifest::CFile& file : record->Files()) {
            EXPECT_FALSE(listed.contains(file.path)) << file.path.toStdString();
            listed.append(file.path);
            // Hashes the file now on disk, so an entry still describing the old program after an
            // update would be caught.
            EXPECT_EQ(file.sha256, CInstallManifest::HashOf(Target() + u'/' + file.path));
        }
        QStringList files = Contents(Target());
        // Contents lists folders too, and the record does not list itself. With both taken out,
        // the two lists must match exactly, with no file unrecorded and no entry without a file.
        files.removeIf([&](const QString& path) {
            return QFileInfo(Target() + u'/' + path).isDir() ||
                   path == CInstallManifest::FileName();
        });
        listed.sort();
        EXPECT_EQ(listed, files);
        // The second run finds the target already there, yet the record must still name it as the
        // installer's; otherwise the removal below would leave an empty folder behind.
        EXPECT_TRUE(record->Directories().contains(QStringLiteral(".")));
        EXPECT_TRUE(record->Directories().contains(QStringLiteral("Beispiele")));
        const CRun removal = Uninstall();
        EXPECT_EQ(removal.exitCode, 0) << removal.output.toStdString();
        ExpectAllRemoved();
        if (HasFailure()) {
            return;
        }
        Write(program, firstProgram);
    }
}

TEST_F(InstallTest, HelpDescribesTheUnattendedMode) {
    const CRun run = Run(QStringLiteral("tavinst"), {QStringLiteral("--help")});
    // Looks for the option names only, so the wording around them can change freely.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("--unattended")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("--target")));
}

}  // namespace
