/*
 * Installs into a test home, uninstalls again and compares the files, settings and output that
 * remain with what should be left. Most tests disturb the installation in between, with a user's
 * file, a frozen folder or a forged record, and remove it with Uninstall() or by running the
 * dialog in the test itself. The removal goes by the WORKDIR setting and the record in the
 * installation folder, so several tests change or check these two. The last test needs no
 * installation and tries the recursive key deletion on a store in memory.
 */
#include <QProcess>
#include <QProgressBar>

#include "installer/common/installmanifest.h"
#include "settings/memorysettingsstore.h"
#include "tests/installer/qt/setupfixture.h"
#include "uninstaller/recursedeletekey.h"
#include "uninstaller/removal.h"
#include "uninstaller/uninstalldlg.h"

namespace {

constexpr CRootKey HKLM = CRootKey::HKEY_LOCAL_MACHINE;
constexpr CRootKey HKCR = CRootKey::HKEY_CLASSES_ROOT;

class UninstallTest : public SetupFixture {
protected:
    // The space and the non-ASCII letter are there so that each test that installs also takes such
    // a path through settings, record and output.
    QString Target() const { return Path("home/Meine Übungen/Quarn"); }

    // An ASSERT_ macro returns only from the function it stands in, so after a failure here the
    // calling test still goes on to its next line.
    void InstallOrFail() {
        const CRun run = Install(Target());
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    }

    // Makes missing parent folders and truncates an existing file, so the same helper can add a
    // user's file or change an installed one. The file is closed when the function returns, before
    // a following run reads it.
    static void Write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Everything below the home, the settings and the data home, for "nothing changed".
    QStringList Machine() const { return Contents(m_home) + Contents(m_configDir); }
};

TEST_F(UninstallTest, RemovesEverythingTheInstallerPutThereButTheFont) {
    InstallOrFail();
    const CRun run = Uninstall();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Target()));
    CQSettingsStore store(m_configDir);
    EXPECT_FALSE(store.KeyExists(HKCR, ".tvx"));
    EXPECT_FALSE(store.KeyExists(HKCR, ".ic"));
    EXPECT_FALSE(store.KeyExists(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_FALSE(QFileInfo::exists(m_dataHome + QStringLiteral("/mime/packages/quarn.xml")));
    EXPECT_FALSE(QFileInfo::exists(m_dataHome + QStringLiteral("/applications/Quarn")));
    // Looks for the suffix in the whole icon tree, so an icon left under any size or name fails
    // the test.
    EXPECT_TRUE(
        Contents(m_dataHome + QStringLiteral("/icons")).filter(QStringLiteral(".svg")).isEmpty());
    // globs2 and mimeinfo.cache are generated from the packages and desktop entries. Deleting the
    // sources alone would leave the old entries in them, so these checks show that they were
    // generated again.
    EXPECT_FALSE(ReadAll(m_dataHome + QStringLiteral("/mime/globs2")).contains("quarn"));
    EXPECT_FALSE(
        ReadAll(m_dataHome + QStringLiteral("/applications/mimeinfo.cache")).contains("quarn"));
    EXPECT_TRUE(QFileInfo::exists(m_dataHome + QStringLiteral("/fonts/Cour___0.ttf")))
        << "the font may be used by other programs and stays";
    EXPECT_TRUE(QFileInfo(Path("home/Meine Übungen")).isDir())
        << "a folder that was there before the installation's own folder stays";
}

// Two kinds of files must survive: one that the record doesn't list, and one that it lists but
// whose contents no longer match the recorded hash. Keeping them is no failure, so the exit code
// is 0 and the settings go all the same.
TEST_F(UninstallTest, KeepsTheUsersCircuitsAndChangedFilesAndNamesTheirFolders) {
    InstallOrFail();
    const QString own = Target() + QStringLiteral("/Beispiele/meine schaltung.tvx");
    Write(own, "<?xml version=\"1.0\"?>\n");
    Write(Target() + QStringLiteral("/help/index.html"), "changed by the user");
    const CRun run = Uninstall();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(ReadAll(own), QByteArray("<?xml version=\"1.0\"?>\n"));
    // Contents() lists folders as well as files, so the equality also shows that the record and
    // every unchanged installed file are gone.
    EXPECT_EQ(Contents(Target()), (QStringList{"Beispiele", "Beispiele/meine schaltung.tvx", "help",
                                               "help/index.html"}));
    EXPECT_TRUE(run.output.contains(Target() + QStringLiteral("/Beispiele")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(Target() + QStringLiteral("/help")));
    // The target path is the beginning of both folder paths named above, so looking for it alone
    // would succeed. With the line break it matches only where the output ends a line with the
    // target folder itself.
    EXPECT_FALSE(run.output.contains(Target() + u'\n')) << "the folder holding only kept folders "
                                                           "is not named";
    EXPECT_FALSE(CQSettingsStore(m_configDir).KeyExists(HKLM, "SOFTWARE\\Tavex"));
}

TEST_F(UninstallTest, ASecondRunReportsTheMissingWorkdirAndExitsWithMinusOne) {
    InstallOrFail();
    ASSERT_EQ(Uninstall().exitCode, 0);
    const CRun again = Uninstall();
    // A process hands on only the low eight bits of its exit code, so -1 arrives as 255.
    EXPECT_EQ(again.exitCode, 255) << "-1 as the process sees it";
    EXPECT_TRUE(again.output.contains(
        QStringLiteral("Fehler Nr. 1 beim löschen von WORKDIR\n(Programm eventuell nicht "
                       "installiert.)")))
        << again.output.toStdString();
    CQSettingsStore store(m_configDir);
    // The failed run creates the key while looking for WORKDIR, so the key exists again but must
    // have no subkeys.
    EXPECT_TRUE(store.KeyExists(HKLM, "SOFTWARE\\Tavex")) << "opened anew and left empty";
    EXPECT_TRUE(store.EnumKeys(HKLM, "SOFTWARE\\Tavex").empty());
    EXPECT_FALSE(store.KeyExists(HKCR, ".tvx"));
}

// While it lives, nothing in the folder can be deleted or added, even by a privileged user
// (for whom the immutable attribute stands in for missing write permission).
class CFrozenFolder {
public:
    // Adding or deleting an entry needs write permission on the folder, not on the file, so taking
    // it away is enough for an ordinary user. Root passes over permission bits, which the probe
    // reveals; only then is chattr tried. If chattr can't be started or fails, m_attribute stays
    // false and the folder may still take files, so a test has to ask TakesFiles() again.
    explicit CFrozenFolder(const QString& path) : m_path(path) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        if (TakesFiles()) {
            m_attribute = QProcess::execute(QStringLiteral("chattr"), {"+i", m_path}) == 0;
        }
    }
    // The attribute has to go first, because an immutable folder refuses a change of its
    // permissions even from root.
    ~CFrozenFolder() {
        if (m_attribute) {
            QProcess::execute(QStringLiteral("chattr"), {"-i", m_path});
        }
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A copy would thaw the folder as soon as the first of the two objects went.
    CFrozenFolder(const CFrozenFolder&) = delete;
    CFrozenFolder& operator=(const CFrozenFolder&) = delete;

    // Creates a file instead of reading the permissions, because these say nothing about what root
    // may do. The probe is removed at once, so the folder's contents stay as they were.
    bool TakesFiles() const {
        QFile probe(m_path + QStringLiteral("/probe"));
        const bool created = probe.open(QIODevice::WriteOnly);
        probe.remove();
        return created;
    }

private:
    QString m_path;
    bool m_attribute = false;
};

TEST_F(UninstallTest, ASecondRunFinishesWhatAFolderThatTookNoChangesStopped) {
    InstallOrFail();
    const QString examples = Target() + QStringLiteral("/Beispiele");
    const QString record = Target() + u'/' + CInstallManifest::FileName();
    {
        // The block ends the freeze before the second run, which must be able to delete what the
        // first one could not.
        CFrozenFolder frozen(examples);
        // If neither means worked, the first run would simply succeed and the checks below would
        // fail for no fault of the uninstaller.
        if (frozen.TakesFiles()) {
            GTEST_SKIP() << "this machine cannot keep a folder from changes";
        }
        const CRun first = Uninstall();
        EXPECT_EQ(first.exitCode, 255) << first.output.toStdString();
        EXPECT_TRUE(first.output.contains(QStringLiteral("nicht vollständig")));
        EXPECT_TRUE(first.output.contains(examples + QStringLiteral("/Blinker.tvx")));
        EXPECT_TRUE(first.output.contains(QStringLiteral("Starten Sie die Deinstallation erneut")));
    }
    // The record now lists exactly what is left, and the settings still lead to it.
    const std::optional<CInstallManifest> left = CInstallManifest::Load(Target());
    ASSERT_TRUE(left.has_value());
    QStringList listed;
    for (const CInstallManifest::CFile& file : left->Files()) {
        listed.append(file.path);
        EXPECT_TRUE(QFileInfo::exists(Target() + u'/' + file.path)) << file.path.toStdString();
    }
    EXPECT_FALSE(listed.isEmpty());
    // Only the frozen folder may have entries left; one from elsewhere would mean that the first
    // run stopped early or didn't update the record.
    EXPECT_TRUE(listed.filter(QStringLiteral("Beispiele/")).size() == listed.size())
        << listed.join(u' ').toStdString();
    // Besides the listed files only their folder and the record itself may remain. The list is
    // sorted because the comparison depends on the order in which Contents() returns its entries.
    QStringList expectedLeft = listed;
    expectedLeft << QStringLiteral("Beispiele") << CInstallManifest::FileName();
    expectedLeft.sort();
    EXPECT_EQ(Contents(Target()), expectedLeft);
    EXPECT_TRUE(CQSettingsStore(m_configDir).KeyExists(HKLM, "SOFTWARE\\Tavex\\WORKDIR"));

    const CRun second = Uninstall();
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_FALSE(CQSettingsStore(m_configDir).KeyExists(HKLM, "SOFTWARE\\Tavex"));
}

// Each case points WORKDIR at a folder of the user's and expects a refusal before anything is
// touched, settings included.
TEST_F(UninstallTest, AWorkdirThatHoldsNoInstallationDeletesNothing) {
    InstallOrFail();
    const QString elsewhere = Path("home/Dokumente");
    // The names are the ones that the third record below lists, so a removal that took any text
    // for a record would hit them.
    Write(elsewhere + QStringLiteral("/tavex"), "not ours");
    Write(elsewhere + QStringLiteral("/Beispiele/arbeit.tvx"), "the user's");
    Write(Path("home/outside.txt"), "x");
    // The hash is the true one, so only the path can make the second record invalid: %2F stands
    // for a slash, and ..%2Foutside.txt seen from home/Dokumente is home/outside.txt.
    const QByteArray hash = CInstallManifest::HashOf(Path("home/outside.txt")).toLatin1();
    struct Case {
        const char* name;
        QByteArray record;  // what lies in the folder as installation.lst, if anything
    };
    for (const Case& c : {Case{"no record", {}},
                          Case{"a record that leaves the folder",
                               "Quarn-Installation 1\nfile " + hash + " ..%2Foutside.txt\n"},
                          Case{"a record that is not one", "tavex\nBeispiele\n"},
                          Case{"a record without entries", "Quarn-Installation 1\n"}}) {
        SCOPED_TRACE(c.name);
        const QString record = elsewhere + u'/' + CInstallManifest::FileName();
        // The record of the case before must go, or a case with an empty record would find it
        // still there.
        QFile::remove(record);
        if (!c.record.isEmpty()) {
            Write(record, c.record);
        }
        ASSERT_TRUE(CQSettingsStore(m_configDir)
                        .SetValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR", elsewhere.toStdString()));
        // Taken after WORKDIR is set, so the test's own change isn't counted as one by the
        // uninstaller.
        const QStringList before = Machine();
        const CRun run = Uninstall();
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_TRUE(run.output.contains(QStringLiteral("Es wurde nichts gelöscht.")))
            << run.output.toStdString();
        EXPECT_EQ(Machine(), before);
        EXPECT_TRUE(CQSettingsStore(m_configDir).KeyExists(HKCR, ".tvx"));
    }
    ASSERT_TRUE(CQSettingsStore(m_configDir).SetValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR", ""));
    const QStringList before = Machine();
    EXPECT_EQ(Uninstall().exitCode, 255) << "an empty WORKDIR names no folder";
    EXPECT_EQ(Machine(), before);
}

TEST_F(UninstallTest, NoAtTheQuestionChangesNothingAndExitsWithZero) {
    InstallOrFail();
    const QStringList before = Machine();
    CQSettingsStore store;
    CScriptedPrompter prompter(false);
    CUninstallDlg dialog(store, prompter);
    // The dialog returns 0 for a refusal as well as for a finished removal, so only the comparison
    // of the machine tells them apart.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(prompter.m_shown,
              QStringList{QStringLiteral("Nachfragen? Wollen Sie Quarn wirklich löschen?")});
    EXPECT_EQ(Machine(), before);
}

TEST_F(UninstallTest, TheDialogRemovesTheInstallationWithItsProgressBar) {
    InstallOrFail();
    CQSettingsStore store;
    CScriptedPrompter prompter(true);
    CUninstallDlg dialog(store, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Deinstallieren"));
    EXPECT_EQ(dialog.Progress()->minimum(), 1);
    EXPECT_EQ(dialog.Progress()->maximum(), 4);
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(dialog.Progress()->value(), 4);
    // The question is the only thing shown; a successful removal adds no message of its own.
    EXPECT_EQ(prompter.m_shown,
              QStringList{QStringLiteral("Nachfragen? Wollen Sie Quarn wirklich löschen?")});
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(UninstallTest, HelpDescribesTheUnattendedMode) {
    const CRun run = Run(QStringLiteral("uninstall"), {QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("--unattended")));
}

TEST(RecurseDeleteKey, RemovesTheWholeTreeAndOnlyIt) {
    CMemorySettingsStore store;
    for (const char* key : {"SOFTWARE\\Tavex\\WORKDIR", "SOFTWARE\\Tavex\\HELP",
                            "SOFTWARE\\Tavex\\user\\deep\\deeper", "SOFTWARE\\Other"}) {
        ASSERT_TRUE(store.CreateKey(HKLM, key));
    }
    // The path may start with a backslash, and an empty last argument means the key itself. The
    // keys nested three deep must go with it, while the sibling Other stays.
    EXPECT_TRUE(RecurseDeleteKey(store, HKLM, "\\SOFTWARE\\Tavex", ""));
    EXPECT_FALSE(store.KeyExists(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_EQ(store.EnumKeys(HKLM, "SOFTWARE"), std::vector<std::string>{"Other"});
    EXPECT_FALSE(RecurseDeleteKey(store, HKLM, "SOFTWARE\\Tavex", "")) << "already gone";
    // With a subkey given only that one goes; its parent stays even when it is left empty.
    EXPECT_TRUE(RecurseDeleteKey(store, HKLM, "SOFTWARE", "Other"));
    EXPECT_TRUE(store.KeyExists(HKLM, "SOFTWARE"));
}

}  // namespace
