/*
 * Runs the whole application object inside the test process: each test starts it with
 * InitInstance, sends menu commands through the frame's Route, and then looks at the title, the
 * document and the files on disk. Message boxes and file dialogs are answered by a
 * CScriptedPrompter, which has to exist before the step that raises them and which records what
 * was shown. The fixture gives each test its own start, settings and installation directories, so
 * recovery copies and recent files of one test cannot reach another. The last test starts a
 * separate process, because it has to be killed.
 */
#include "app/qt/tavexapp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <functional>

#ifndef _WIN32
#include <csignal>
#endif

#include "app/qt/helpwindow.h"
#include "app/qt/qsettingsstore.h"
#include "app/qt/recoverystore.h"
#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/qt/mainframe.h"
#include "editor/qt/readerrordlg.h"
#include "editor/qt/splashwnd.h"
#include "editor/qt/tavexviewwidget.h"
#include "model/commandids.h"
#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

// Holds one switch, so a document read from it has one child, while a new document has none. The
// tests tell by this count whether a file was really loaded.
const char* const kEmptyCircuit =
    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE tavex>\r\n"
    " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
    "id=\"Schaltung\">\r\n"
    "  <ports>\r\n  </ports>\r\n"
    "  <component type=\"switch\" position=\"40,40\" size=\"20,20\" status=\"compact\" "
    "id=\"#0\">\r\n"
    "   <ports>\r\n   <port type=\"output\" location=\"right,0\" id=\"#1\"/>\r\n   </ports>\r\n"
    "  </component>\r\n"
    " </component>\r\n";

// Replaces the whole content of the file; the bytes are on disk when the function returns, since
// the QFile is closed on leaving. A failed ASSERT ends only this helper, not the test that called
// it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, so a check for non-empty content also
// proves that the file exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The title as the window shows it, with "[*]" resolved.
QString ShownTitle(const CTavexApp& app) {
    // A widget has a window handle only once its native window was created, so this may be called
    // only after InitInstance has shown the frame.
    return app.Frame()->windowHandle()->title();
}

// Each test starts in a start directory of its own, with the settings and the profile in
// another, and an installation directory that "WORKDIR" names.
class TavexAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        CSplashWnd::EnableSplashScreen(false);
        ASSERT_TRUE(m_start.isValid() && m_config.isValid() && m_install.isValid());
        // Set before the first settings store is built below, since the store takes its directory
        // from this variable; otherwise WORKDIR would be written into the user's own settings.
        qputenv("QUARN_CONFIG_DIR", m_config.path().toLocal8Bit());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_start.path());
        // The canonical path is stored because the temporary folder may itself be reached through
        // a symbolic link.
        CQSettingsStore().SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR",
                                   QDir(m_install.path()).canonicalPath().toStdString());
    }
    void TearDown() override {
        // InitInstance leaves the process in the installation directory. It has to be left before
        // the fixture's members are destroyed, because they delete these folders and some systems
        // refuse to remove the current directory.
        QDir::setCurrent(m_previous);
        qunsetenv("QUARN_CONFIG_DIR");
    }

    QString RecoveryFolder() const { return m_config.path() + "/Wiederherstellung"; }
    QStringList RecoveryCopies() const {
        // The filter passes over the .name and .lock files that lie beside the copies, so the size
        // of this list is the number of copies.
        return QDir(RecoveryFolder()).entryList({"*.tvx"}, QDir::Files);
    }
    // Returns once the running `tavex` has written a recovery copy or has ended, woken by the
    // folder's change notices; a minute is the most it waits.
    void WaitForRecoveryCopy(QProcess& tavex) const {
        // The watcher can only watch a folder that exists, and the other process may not have
        // created it yet.
        ASSERT_TRUE(QDir().mkpath(RecoveryFolder()));
        QFileSystemWatcher watcher({RecoveryFolder()});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (!RecoveryCopies().isEmpty())
                loop.quit();
        });
        QObject::connect(&tavex, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // Checked only after the watcher and the connections are in place. A copy written, or a
        // process ended, before that point might give no further notice, and the loop would then
        // run until the timer stops it after a minute.
        if (RecoveryCopies().isEmpty() && tavex.state() == QProcess::Running)
            loop.exec();
    }

    QTemporaryDir m_start, m_config, m_install;
    QString m_previous;
};

}  // namespace

TEST_F(TavexAppTest, TheStatusBarShowsTheZoomInPercent) {
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    auto* zoom = app.Frame()->statusBar()->findChild<QLabel*>("ZOOM");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->text().toStdString(), "100 %");
    // The steps build on one another and are not separate cases: 100 goes to 150 and 200, back to
    // 100, and from there down to 75.
    for (const auto& [command, shown] : {std::pair{ID_VIEW_ZOOM_IN, "150 %"},
                                         {ID_VIEW_ZOOM_IN, "200 %"},
                                         {ID_VIEW_ZOOM_ORIGINAL, "100 %"},
                                         {ID_VIEW_ZOOM_OUT, "75 %"}}) {
        app.Frame()->Route(command);
        // Delivers what the command has posted and then paints at once, so the label is read after
        // both without running an event loop.
        QCoreApplication::sendPostedEvents();
        app.Frame()->findChild<CTavexViewWidget*>()->repaint();
        EXPECT_EQ(zoom->text().toStdString(), shown) << command;
    }
}

TEST_F(TavexAppTest, WithoutArgumentsAnEmptyUntitledDocumentIsShownInTheInstallation) {
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(app.Document()->GetRoot()->m_children.empty());
    EXPECT_EQ(ShownTitle(app), "Unbenannt - Quarn ");
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_install.path()).canonicalPath());
}

TEST_F(TavexAppTest, RelativeFileNameIsFoundFromTheStartDirectoryBeforeTheInstallationIsEntered) {
    QDir(m_start.path()).mkdir("sub");
    WriteFile(m_start.path() + "/sub/eins.tvx", kEmptyCircuit);
    CTavexApp app;
    // The file exists only below the start directory. Had the name been resolved after the change
    // to the installation directory, it would not have been found there.
    ASSERT_TRUE(app.InitInstance({"sub/eins.tvx"}));
    EXPECT_EQ(app.Document()->GetRoot()->m_children.size(), 1u);
    EXPECT_EQ(ShownTitle(app), "eins.tvx - Quarn ");
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_install.path()).canonicalPath());
}

TEST_F(TavexAppTest, AFileNamedOnTheCommandLineThatCannotBeOpenedIsReportedAndTheEditorStarts) {
    WriteFile(m_start.path() + "/brief.txt", "Liebe Grüße\r\n");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"brief.txt", "brief.txt\" enthält keine Quarn-Schaltung."},
        {"fehlt.tvx", "fehlt.tvx\" konnte nicht geöffnet werden.\nGrund: Datei nicht gefunden."},
    };
    for (const auto& c : cases) {
        // The start in the round before has moved the process to the installation directory.
        // Without going back, brief.txt would not be found, and the wrong one of the two messages
        // would appear.
        QDir::setCurrent(m_start.path());
        CTavexApp app;
        // Created before InitInstance, because the message already comes up during the start.
        CScriptedPrompter dialogs;
        ASSERT_TRUE(app.InitInstance({c.file})) << c.file;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.file;
        // Only the end of the text is compared, since it is preceded by the path of the temporary
        // directory, which differs from run to run.
        EXPECT_TRUE(dialogs.Texts()[0].endsWith(QString::fromUtf8(c.message)))
            << dialogs.Texts()[0].toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, "Quarn");
        EXPECT_TRUE(app.Frame()->isVisible());
        EXPECT_TRUE(app.Document()->GetRoot()->m_children.empty());
        EXPECT_EQ(ShownTitle(app), "Unbenannt - Quarn ");
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_install.path()).canonicalPath());
    }
}

TEST_F(TavexAppTest, AFileFromTheMenuOrTheRecentListThatIsNoCircuitIsReportedAndKeepsTheDocument) {
    const QString circuit = m_start.path() + "/eins.tvx";
    const QString other = m_start.path() + "/zwei.tvx";
    WriteFile(circuit, kEmptyCircuit);
    WriteFile(other, kEmptyCircuit);
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // The order matters: the file opened last stands first in the recent list, so zwei.tvx has to
    // be opened before eins.tvx to become entry 2.
    ASSERT_TRUE(app.OpenDocumentFile(other));
    ASSERT_TRUE(app.OpenDocumentFile(circuit));
    // zwei.tvx, second in the recent list, is no circuit any more.
    WriteFile(other, "Dies ist keine Schaltung.\r\n");
    QAction* recent = nullptr;
    // The menu entry is found by its whole text, made of the mnemonic number and the path with the
    // platform's separators.
    for (QAction* action : app.Frame()->findChildren<QAction*>())
        if (action->text() == "&2 " + QDir::toNativeSeparators(other))
            recent = action;
    ASSERT_NE(recent, nullptr);

    QStringList filters;
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"menu", [&] { app.Frame()->Route(ID_FILE_OPEN); }},
        {"recent list", [&] { recent->trigger(); }},
    };
    for (const auto& way : ways) {
        CScriptedPrompter dialogs;
        // Only the menu command opens a file dialog and uses this answer. The recent list opens
        // its file directly, so fileDialogs stays empty in that round and the filters seen in the
        // first are kept.
        dialogs.files = {other};
        way.open();
        if (!dialogs.fileDialogs.empty())
            filters = dialogs.fileDialogs[0].filters;
        ASSERT_EQ(dialogs.messages.size(), 1u) << way.way;
        EXPECT_TRUE(dialogs.Texts()[0].contains("zwei.tvx\" enthält keine Quarn-Schaltung."))
            << way.way;
        // The failed opening must leave the path, the content and the title as eins.tvx had set
        // them.
        EXPECT_EQ(app.PathName(), QFileInfo(circuit).absoluteFilePath()) << way.way;
        EXPECT_EQ(app.Document()->GetRoot()->m_children.size(), 1u) << way.way;
        EXPECT_EQ(ShownTitle(app), "eins.tvx - Quarn ") << way.way;
    }
    // Each pattern shows once.
    EXPECT_EQ(filters, QStringList({"Quarn Dateien(*.tvx)", "Alle Dateien (*.*) (*)"}));
}

TEST_F(TavexAppTest, TheTitleShowsUnsavedChangesUntilTheyAreSaved) {
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.Document()->SetModifiedFlag();
    EXPECT_EQ(ShownTitle(app), "Unbenannt* - Quarn ");
    const QString path = m_start.path() + "/neu.tvx";
    {
        // The block ends this prompter before the next one is created further down, so each of
        // them records only its own part of the test.
        CScriptedPrompter dialogs;
        dialogs.files = {path};
        app.Frame()->Route(ID_FILE_SAVE);
        EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    }
    EXPECT_EQ(ShownTitle(app), "neu.tvx - Quarn ");
    app.Document()->SetModifiedFlag();
    EXPECT_EQ(ShownTitle(app), "neu.tvx* - Quarn ");
    CScriptedPrompter question;
    // Answers the question about the unsaved changes, which comes before the file is read again.
    question.answers = {EAnswer::No};
    ASSERT_TRUE(app.OpenDocumentFile(path));  // the changes were given up
    EXPECT_EQ(question.messages.size(), 1u);
    EXPECT_EQ(ShownTitle(app), "neu.tvx - Quarn ");
}

TEST_F(TavexAppTest, AfterAReadWithErrorsTheFirstSaveAsksForTheNameAndNeverOverwritesSilently) {
    const QString damaged = m_start.path() + "/damaged.tvx";
    ASSERT_TRUE(QFile::copy(QUARN_SOURCE_DIR "/tests/fixtures/damaged.tvx", damaged));
    const QByteArray original = ReadFile(damaged);
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CScriptedPrompter dialogs;
    ASSERT_TRUE(app.OpenDocumentFile(damaged));
    // The error list, named after the file and titled like every box.
    EXPECT_EQ(dialogs.dialogs, QStringList{"Quarn"});

    // Strg+S offers the same name; cancelling leaves the damaged original as it was.
    app.Frame()->Route(ID_FILE_SAVE);
    // No file name was scripted so far, so this dialog ends as if it had been cancelled.
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs.fileDialogs[0].proposed).fileName(), "damaged.tvx");
    EXPECT_EQ(ReadFile(damaged), original);

    const QString repaired = m_start.path() + "/repaired.tvx";
    dialogs.files = {repaired};
    app.Frame()->Route(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(ReadFile(damaged), original);
    EXPECT_FALSE(ReadFile(repaired).isEmpty());
    EXPECT_EQ(ShownTitle(app), "repaired.tvx - Quarn ");

    // Once the name was chosen, Speichern writes there without asking for it.
    ASSERT_TRUE(QFile::remove(repaired));
    app.Document()->SetModifiedFlag();
    app.Frame()->Route(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_TRUE(dialogs.messages.empty());
    // The file was removed just before, so finding content here proves that this save wrote it
    // again, under the name chosen earlier.
    EXPECT_FALSE(ReadFile(repaired).isEmpty());
}

TEST_F(TavexAppTest, HelpOpensInTheProgramsOwnWindowFromTheBuildWhenNothingIsInstalled) {
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    QTest::keyClick(app.Frame(), Qt::Key_Escape);  // taken by the start-up picture
    app.Frame()->activateWindow();
    // A window's shortcuts work only while it is active, so F1 must not be sent before the
    // activation has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
    QTest::keyClick(app.Frame(), Qt::Key_F1);
    CHelpWindow* help = app.HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QTextBrowser* browser = help->Browser();
    const QUrl start = browser->source();
    EXPECT_TRUE(start.toLocalFile().endsWith("medium/help/index.html"))
        << start.toString().toStdString();
    EXPECT_TRUE(browser->toPlainText().contains("Quarn"));

    // A click on the link to the tools' page, then back and forward again.
    QTextCursor link(browser->document());
    // charFormat describes the character before the cursor, so the walk stops just behind the
    // first letter of the link. At the start of a paragraph it describes the character after the
    // cursor, and the walk stops in front of the link.
    while (!link.atEnd() && link.charFormat().anchorHref() != "werkzeuge.html")
        link.movePosition(QTextCursor::NextCharacter);
    ASSERT_FALSE(link.atEnd());
    // One step further puts the cursor inside the link in both cases, so the click does not land
    // on its edge.
    link.movePosition(QTextCursor::NextCharacter);
    const QPoint where = browser->cursorRect(link).center();
    // cursorRect gives viewport coordinates, so the click goes to the viewport and not to the
    // browser widget itself.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, where);
    const QUrl followed = browser->source();
    EXPECT_TRUE(followed.toLocalFile().endsWith("/werkzeuge.html"))
        << followed.toString().toStdString();
    EXPECT_TRUE(help->BackButton()->isEnabled());
    help->BackButton()->click();
    EXPECT_EQ(browser->source(), start);
    help->ForwardButton()->click();
    EXPECT_EQ(browser->source(), followed);

    // The examples' page shows the pictures the build drew.
    browser->setSource(
        QUrl::fromLocalFile(QFileInfo(start.toLocalFile()).dir().filePath("beispiele.html")));
    // The picture's relative name is resolved against the page shown, which is why the page has to
    // be set first.
    const QVariant picture =
        browser->loadResource(QTextDocument::ImageResource, QUrl("bilder/Halbaddierer.png"));
    EXPECT_FALSE(picture.isNull());

    // Searching the page selects each place in turn and comes round again.
    EXPECT_TRUE(help->FindInPage("Halbaddierer"));
    const int first = browser->textCursor().selectionStart();
    EXPECT_EQ(browser->textCursor().selectedText(), "Halbaddierer");
    EXPECT_TRUE(help->FindInPage("Halbaddierer"));
    // A different start shows that the second search went on from the first hit instead of finding
    // the same place again.
    EXPECT_NE(browser->textCursor().selectionStart(), first);
    EXPECT_FALSE(help->FindInPage("gibt es hier nicht"));

    // F1 again shows the start page in the same window.
    app.Frame()->Route(ID_HTML_HELP);
    // The pointer is the same as before, so the window was reused, and it has left the page shown
    // last.
    EXPECT_EQ(app.HelpWindow(), help);
    EXPECT_EQ(browser->source(), start);
}

TEST_F(TavexAppTest, HelpOfTheInstallationComesBeforeTheBuilds) {
    QDir(m_install.path()).mkdir("help");
    WriteFile(m_install.path() + "/help/index.html",
              "<html><body>Installierte Hilfe</body></html>");
    // HELP names the directory; index.html is added when the page is looked up.
    CQSettingsStore().SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\HELP",
                               (m_install.path() + "/help").toStdString());
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.Frame()->Route(ID_HTML_HELP);
    ASSERT_NE(app.HelpWindow(), nullptr);
    EXPECT_EQ(app.HelpWindow()->Browser()->toPlainText(), "Installierte Hilfe");
}

TEST_F(TavexAppTest, OpenedFilesGoToTheRecentFileListOfTheProfile) {
    for (const char* name : {"a.tvx", "b.tvx", "c.tvx", "d.tvx", "e.tvx"})
        WriteFile(m_start.path() + "/" + name, kEmptyCircuit);
    {
        CTavexApp app;
        ASSERT_TRUE(app.InitInstance({}));
        // After the first five the list reads e, d, c, b, because it holds four entries and a.tvx
        // has dropped out. Opening c.tvx again moves it to the front without a second entry, which
        // gives c, e, d, b.
        for (const char* name : {"a.tvx", "b.tvx", "c.tvx", "d.tvx", "e.tvx", "c.tvx"})
            ASSERT_TRUE(app.OpenDocumentFile(m_start.path() + "/" + name));
    }
    // Read from the file after the application object is gone, so the check covers what was stored
    // and not what was held in memory.
    QSettings profile(CTavexApp::ProfilePath(), QSettings::IniFormat);
    profile.beginGroup("Recent File List");
    const QString dir = QDir(m_start.path()).absolutePath();
    EXPECT_EQ(profile.value("File1").toString(), dir + "/c.tvx");
    EXPECT_EQ(profile.value("File2").toString(), dir + "/e.tvx");
    EXPECT_EQ(profile.value("File3").toString(), dir + "/d.tvx");
    EXPECT_EQ(profile.value("File4").toString(), dir + "/b.tvx");
    EXPECT_FALSE(profile.contains("File5"));
}

TEST_F(TavexAppTest, ARecoveryCopyIsKeptExactlyWhileTheDocumentHasUnsavedChanges) {
    {
        CTavexApp app;
        ASSERT_TRUE(app.InitInstance({}));
        EXPECT_FALSE(app.WriteRecoveryCopy());  // nothing unsaved
        EXPECT_TRUE(RecoveryCopies().isEmpty());
        app.Document()->SetModifiedFlag();
        ASSERT_TRUE(app.WriteRecoveryCopy());
        ASSERT_EQ(RecoveryCopies().size(), 1);
        // The copy holds exactly the text that a save would write, so it can be opened like any
        // other circuit.
        EXPECT_EQ(ReadFile(RecoveryFolder() + "/" + RecoveryCopies()[0]).toStdString(),
                  app.Document()->SavedText());
        {
            // A second editor started meanwhile leaves the copy of the running one alone.
            CTavexApp second;
            CScriptedPrompter dialogs;
            ASSERT_TRUE(second.InitInstance({}));
            EXPECT_TRUE(dialogs.messages.empty());
        }
        ASSERT_EQ(RecoveryCopies().size(), 1);

        CScriptedPrompter dialogs;
        const QString path = m_start.path() + "/neu.tvx";
        dialogs.files = {path};
        app.Frame()->Route(ID_FILE_SAVE);
        EXPECT_TRUE(RecoveryCopies().isEmpty()) << "saved";

        app.Document()->SetModifiedFlag();
        ASSERT_TRUE(app.WriteRecoveryCopy());
        // This answers the question whether to save before the new document, so the changes are
        // dropped on purpose and their copy has to go too.
        dialogs.answers = {EAnswer::No};
        app.Frame()->Route(ID_FILE_NEW);
        EXPECT_TRUE(RecoveryCopies().isEmpty()) << "given up for a new document";

        // The text is no circuit and serves as a marker: any write to the user's file would
        // replace it.
        WriteFile(path, "von Hand");
        app.Document()->SetModifiedFlag();
        ASSERT_TRUE(app.WriteRecoveryCopy());
        EXPECT_EQ(ReadFile(path), "von Hand") << "the user's file is never written";
        dialogs.answers = {EAnswer::No};
        app.Frame()->close();
        // The answer was used up, so closing did ask before it gave up the changes.
        EXPECT_TRUE(dialogs.answers.empty());
    }
    EXPECT_TRUE(RecoveryCopies().isEmpty()) << "closed without saving";
}

TEST_F(TavexAppTest, CopiesLeftBehindAreOfferedOneAfterAnotherAndNeinDiscardsThem) {
    QDir().mkpath(RecoveryFolder());
    const QString original = m_start.path() + "/eins.tvx";
    // Three sessions that crashed, the oldest first; the oldest never saved its document.
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* id : {"3-3", "2-2", "1-1"}) {
        const QString copy = RecoveryFolder() + "/" + id + ".tvx";
        WriteFile(copy, kEmptyCircuit);
        // An empty .name file stands for a document that never had a name; it is offered as
        // Unbenannt.
        WriteFile(RecoveryFolder() + "/" + id + ".name",
                  id == QString("1-1") ? QByteArray() : original.toUtf8());
        // ReadWrite keeps the content, whereas WriteOnly would empty the copy just written. The
        // file has to be open for its time to be set.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // 1-1 becomes three minutes old, 2-2 two and 3-3 one. The loop writes them the other way
        // round, so the expected order cannot come from the order of writing.
        file.setFileTime(now.addSecs(-60 * (id[0] == '1'   ? 3
                                            : id[0] == '2' ? 2
                                                           : 1)),
                         QFileDevice::FileModificationTime);
    }
    CTavexApp app;
    CScriptedPrompter dialogs;
    // Two answers are enough for three copies: No moves on to the next one, while Yes fills the
    // document and ends the questions.
    dialogs.answers = {EAnswer::No, EAnswer::Yes};
    ASSERT_TRUE(app.InitInstance({}));
    // The first is given up, the second becomes the document, the third waits for later.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const QStringList texts = dialogs.Texts();
    EXPECT_TRUE(texts[0].startsWith("Ungespeicherte Änderungen an Unbenannt vom "));
    EXPECT_TRUE(texts[1].contains(QDir::toNativeSeparators(original)));
    EXPECT_TRUE(texts[1].endsWith(" wiederherstellen?"));
    EXPECT_EQ(dialogs.messages[0].buttons, QStringList({"&Ja", "&Nein", "&Später"}));
    EXPECT_FALSE(QFile::exists(RecoveryFolder() + "/1-1.tvx"));
    EXPECT_FALSE(QFile::exists(RecoveryFolder() + "/2-2.tvx"));
    EXPECT_TRUE(QFile::exists(RecoveryFolder() + "/3-3.tvx"));
    EXPECT_FALSE(QFile::exists(RecoveryFolder() + "/3-3.lock"));
    EXPECT_EQ(app.Document()->GetRoot()->m_children.size(), 1u);
    EXPECT_TRUE(app.Document()->IsModified());
    EXPECT_EQ(ShownTitle(app), "eins.tvx* - Quarn ");
    // This session keeps the recovered work safe in a copy of its own.
    EXPECT_EQ(RecoveryCopies().size(), 2);
}

TEST_F(TavexAppTest, LaterLeavesTheCopyForTheNextStartAndTheDocumentUntouched) {
    QDir().mkpath(RecoveryFolder());
    const QString original = m_start.path() + "/eins.tvx";
    WriteFile(RecoveryFolder() + "/1-1.tvx", kEmptyCircuit);
    WriteFile(RecoveryFolder() + "/1-1.name", original.toUtf8());
    {
        CTavexApp app;
        CScriptedPrompter dialogs;
        dialogs.answers = {EAnswer::Later};
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].details,
                  "Mit „Nein“ wird die Sicherungskopie gelöscht, mit „Später“ beim nächsten "
                  "Start wieder angeboten.");
        EXPECT_TRUE(app.Document()->GetRoot()->m_children.empty());
        EXPECT_FALSE(app.Document()->IsModified());
        EXPECT_EQ(ShownTitle(app), "Unbenannt - Quarn ");
        // The exact list also shows that the untouched document did not get a copy of its own.
        EXPECT_EQ(RecoveryCopies(), QStringList{"1-1.tvx"});

        // Left, not kept: the next start offers it again, even while this one runs.
        CTavexApp next;
        dialogs.answers = {EAnswer::Yes};
        ASSERT_TRUE(next.InitInstance({}));
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text);
        EXPECT_EQ(next.Document()->GetRoot()->m_children.size(), 1u);
        // The original file was never created in this test, so the path can only come from
        // 1-1.name.
        EXPECT_EQ(next.PathName(), original);
    }
    EXPECT_FALSE(QFile::exists(RecoveryFolder() + "/1-1.tvx"));
}

TEST_F(TavexAppTest, ASaveOverAFileChangedOnDiskSinceItWasOpenedAsksFirst) {
    const QString path = m_start.path() + "/eins.tvx";
    const QString elsewhere = m_start.path() + "/anders.tvx";
    const QByteArray theirs = "gespeichert von einem anderen Programm";
    const QString question = "Die Datei \"" + QDir::toNativeSeparators(path) +
                             "\" wurde seit dem Öffnen geändert, vielleicht von einem anderen "
                             "Programm. Soll sie überschrieben werden?";
    // Yes writes over the changed file, No leads to the file dialog and saves under another name,
    // and Cancel writes nothing. Only after Cancel does the document stay modified.
    const struct {
        EAnswer answer;
        bool overwritten;
        bool savedElsewhere;
    } cases[] = {
        {EAnswer::Yes, true, false},
        {EAnswer::No, false, true},
        {EAnswer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        // Each round starts again from the same two files, because the one before may have
        // overwritten the first and created the second.
        WriteFile(path, kEmptyCircuit);
        QFile::remove(elsewhere);
        CTavexApp app;
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_TRUE(app.OpenDocumentFile(path));
        WriteFile(path, theirs);
        app.Document()->SetModifiedFlag();

        CScriptedPrompter dialogs;
        dialogs.answers = {c.answer};
        // A file name is offered in all three rounds, so a dialog opened by mistake would create
        // the second file and be noticed.
        dialogs.files = {elsewhere};
        app.Frame()->Route(ID_FILE_SAVE);
        const int answer = static_cast<int>(c.answer);
        ASSERT_EQ(dialogs.messages.size(), 1u) << answer;
        EXPECT_EQ(dialogs.messages[0].text, question);
        EXPECT_EQ(dialogs.messages[0].buttons, QStringList({"&Ja", "&Nein", "Abbrechen"}));
        EXPECT_EQ(ReadFile(path) != theirs, c.overwritten) << answer;
        EXPECT_EQ(dialogs.fileDialogs.size(), c.savedElsewhere ? 1u : 0u) << answer;
        EXPECT_EQ(QFile::exists(elsewhere), c.savedElsewhere) << answer;
        EXPECT_EQ(app.Document()->IsModified(), c.answer == EAnswer::Cancel) << answer;
    }
}

TEST_F(TavexAppTest, TwoEditorsOnOneFileNeverOverwriteEachOthersSaveUnasked) {
    const QString path = m_start.path() + "/eins.tvx";
    WriteFile(path, kEmptyCircuit);
    CTavexApp first, second;
    ASSERT_TRUE(first.InitInstance({path}));
    ASSERT_TRUE(second.InitInstance({path}));
    CScriptedPrompter dialogs;

    // The second takes the switch away and saves; so far nobody else wrote the file.
    second.Frame()->Route(ID_SELECT_ALL);
    // Without the switch the saved bytes differ from those that the first editor has read, which
    // the comparison of contents needs.
    second.Frame()->Route(ID_DELETE_SELECTION);
    second.Frame()->Route(ID_FILE_SAVE);
    EXPECT_TRUE(dialogs.messages.empty());
    const QByteArray saved = ReadFile(path);
    ASSERT_NE(saved, kEmptyCircuit);

    // The first editor's Strg+S asks, and Abbrechen keeps the second's save.
    first.Document()->SetModifiedFlag();
    dialogs.answers = {EAnswer::Cancel};
    first.Frame()->Route(ID_FILE_SAVE);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("seit dem Öffnen geändert"));
    EXPECT_EQ(ReadFile(path), saved);

    // The same bytes written again are no change; then the second's next save is one, and
    // the first now says since when.
    WriteFile(path, saved);
    second.Document()->SetModifiedFlag();
    second.Frame()->Route(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    dialogs.answers = {EAnswer::Yes};
    first.Frame()->Route(ID_FILE_SAVE);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The first editor's document still holds the switch, so its save brings back the original
    // text byte for byte.
    EXPECT_EQ(ReadFile(path), kEmptyCircuit);
    first.Document()->SetModifiedFlag();
    first.Frame()->Route(ID_FILE_SAVE);
    EXPECT_EQ(dialogs.messages.size(), 2u) << "its own save is no change";
    second.Document()->SetModifiedFlag();
    // The first editor has written since the second's last save, so now the second is asked; its
    // own save in between is why the text speaks of saving and not of opening.
    dialogs.answers = {EAnswer::Cancel};
    second.Frame()->Route(ID_FILE_SAVE);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[2].text.contains("seit dem letzten Speichern geändert"));
    // Clears both flags so that no unsaved changes are left to be asked about when the editors go.
    first.Document()->SetModifiedFlag(false);
    second.Document()->SetModifiedFlag(false);
}

#ifndef _WIN32
TEST_F(TavexAppTest, AfterTavexIsKilledTheNextStartRecoversTheUnsavedChangesUnderTheirName) {
    CQSettingsStore().SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, AUTOSAVE_KEY, AUTOSAVE_VALUE, 1);
    const QString original = QDir(m_start.path()).absoluteFilePath("eins.tvx");
    WriteFile(original, kEmptyCircuit);

    QProcess tavex;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child process gets the same settings directory, so it reads the autosave setting made
    // above and puts its copy where this test looks for it.
    environment.insert("QUARN_CONFIG_DIR", m_config.path());
    // The offscreen platform lets the child run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    tavex.setProcessEnvironment(environment);
    tavex.start(QUARN_CRASH_DRIVER, {original});
    ASSERT_TRUE(tavex.waitForStarted());
    // The driver deletes the switch; the autosave writes the copy within a second.
    WaitForRecoveryCopy(tavex);
    ASSERT_EQ(RecoveryCopies().size(), 1);
    const QString crashed = RecoveryCopies()[0];
    // SIGKILL cannot be caught, so the process has no chance to tidy up and its copy stays behind
    // as after a crash.
    ASSERT_EQ(::kill(static_cast<pid_t>(tavex.processId()), SIGKILL), 0);
    // Waits until the process is really gone, so that the next start does not meet a running owner
    // of the copy.
    ASSERT_TRUE(tavex.waitForFinished());
    EXPECT_EQ(tavex.exitStatus(), QProcess::CrashExit);

    CTavexApp app;
    CScriptedPrompter dialogs;
    dialogs.answers = {EAnswer::Yes};
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.Texts()[0].startsWith("Ungespeicherte Änderungen an " +
                                              QDir::toNativeSeparators(original) + " vom "));
    // The file on disk still has the switch; an empty document therefore proves that the content
    // came from the copy.
    EXPECT_TRUE(app.Document()->GetRoot()->m_children.empty());
    EXPECT_TRUE(app.Document()->IsModified());
    EXPECT_EQ(app.PathName(), original);
    EXPECT_EQ(ShownTitle(app), "eins.tvx* - Quarn ");
    EXPECT_EQ(ReadFile(original), kEmptyCircuit);
    ASSERT_EQ(RecoveryCopies().size(), 1);
    // The recovered work is kept in a copy with a new name, and the one from the killed process is
    // gone, since only one is left.
    EXPECT_NE(RecoveryCopies()[0], crashed);

    // Speichern proposes the original name and writes only what the user chooses.
    app.Frame()->Route(ID_FILE_SAVE);
    // No file name was scripted, so the dialog is cancelled and the original must remain as it
    // was.
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].proposed, original);
    EXPECT_EQ(ReadFile(original), kEmptyCircuit);
}
#endif
