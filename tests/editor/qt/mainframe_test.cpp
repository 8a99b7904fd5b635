/*
 * Builds a CMainFrame in every test and reads it back through plain Qt objects: actions in menus
 * and tool bars, shortcuts, check marks and the status bar. Two helpers flatten a menu or a bar
 * into a list, so a single comparison covers content, order and separators. Commands are watched
 * through FakeTarget objects handed to SetCommandTargets; a test then calls Route or
 * UpdateCommands, or presses a key, and looks at what arrived or how the action changed. Tests
 * that depend on visibility or the keyboard show the frame first and wait until the window system
 * has caught up.
 */
#include "editor/qt/mainframe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "editor/qt/commandstrings.h"
#include "editor/qt/splashwnd.h"
#include "editor/qt/toolbarex.h"
#include "library/librarycatalog.h"
#include "model/commandids.h"
#include "tests/qtapp.h"

namespace {

// Item texts of a menu in order; separators as "-", submenus as ">" and their title.
QStringList MenuTexts(const QMenu* menu) {
    // Hidden items are left out, but only in the last branch: separators and submenus are listed
    // whether they are visible or not. An item with data 57603 and text "S&peichern" becomes
    // "57603 S&peichern"; data that is not a number prints as 0.
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << "-";
        else if (action->menu())
            texts << ">" + action->text();
        else if (action->isVisible())
            texts << QStringLiteral("%1 %2").arg(action->data().toUInt()).arg(action->text());
    }
    return texts;
}

// The title must match exactly, mnemonic ampersand included. The result is null when nothing
// matches, and MenuTexts reads its argument without a check, so pass on only titles that exist or
// test the pointer first.
QMenu* TopMenu(CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Command ids of a bar's buttons in order, 0 for a separator.
QList<unsigned> BarIds(const QToolBar* bar) {
    // Hidden actions count here, unlike in MenuTexts. A button whose data is not a number also
    // reads as 0.
    QList<unsigned> ids;
    for (const QAction* action : bar->actions())
        ids << (action->isSeparator() ? 0u : action->data().toUInt());
    return ids;
}

// A target that handles one command and reports it enabled and checked as told.
struct FakeTarget : CCommandTarget {
    // Undo is the default; a test that watches another command sets this before handing the target
    // over.
    unsigned id = ID_UNDO;
    bool enabled = true;
    bool checked = false;
    QList<unsigned> received;
    bool OnCommand(unsigned command) override {
        // Refusing a foreign id is what lets the frame go on to the next target in its list.
        if (command != id)
            return false;
        received << command;
        return true;
    }
    bool OnUpdateCommand(unsigned command, bool* e, bool* c) override {
        // The two results are written only for the target's own id; for any other command they
        // keep what the caller put there.
        if (command != id)
            return false;
        *e = enabled;
        *c = checked;
        return true;
    }
};

// Widgets cannot be built without a QApplication, so one is ensured before the test body creates
// its frame. The frame is a local of the test, so no state passes from one test to the next
// through it.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

}  // namespace

TEST_F(MainFrameTest, MenusHoldEveryItemInOrder) {
    CMainFrame frame;
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions()) titles << action->text();
    // Titles are compared with their ampersands, which mark the Alt key letters; moving an
    // ampersand fails here even when the word is unchanged.
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "B&ibliothek", "&?"}));
    // The library's menu comes in addition: the others stand as they always stood.
    titles.removeAll("B&ibliothek");
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&?"}));

    EXPECT_EQ(MenuTexts(TopMenu(frame, "&Datei")),
              (QStringList{"57600 &Neu\tStrg+N", "57601 Ö&ffnen...\tStrg+O",
                           "57603 S&peichern\tStrg+S", "57604 Speichern &unter...", "-",
                           "57616 Letzte Datei", "-", "57665 &Beenden"}));
    // The part after the tab is just the text the menu displays. The keys that really work are the
    // actions' shortcuts, which AcceleratorsReachTheirCommands checks.
    EXPECT_EQ(MenuTexts(TopMenu(frame, "&Bearbeiten")),
              (QStringList{"32777 &Rückgängig\tStrg+Z", "32778 &Wiederholen", "-",
                           "57635 &Ausschneiden\tStrg+X", "57634 &Kopieren\tStrg+C",
                           "57637 E&infügen\tStrg+V", "32793 &Löschen\tEntf",
                           "32807 Alles markieren\tStrg+A"}));
    QMenu* view = TopMenu(frame, "&Ansicht");
    EXPECT_EQ(MenuTexts(view),
              (QStringList{"59393 S&tatusleiste", ">&Symbolleisten", "32797 Simulieren\tStrg+G",
                           "-", "33100 Schaltung &testen...", "33101 Testtabelle &erzeugen...",
                           "33102 Schaltung &analysieren …", "-", "33153 &Zeitdiagramm",
                           "33150 Im Zeitdiagramm &zeigen", "33151 Aus dem Zeitdiagramm &entfernen",
                           "33152 Zeitdiagramm e&xportieren ...", "-", "33000 Vergrößern\tStrg++",
                           "33001 Verkleinern\tStrg+-", "33002 Originalgröße\tStrg+0",
                           "33003 Ganze Schaltung"}));
    // Index 1 is the ">&Symbolleisten" entry of the list just compared. If the submenu moves, this
    // index has to move with it.
    EXPECT_EQ(MenuTexts(view->actions()[1]->menu()),
              (QStringList{"59392 Standard", "32813 &Bauteile", "32830 Komplexe Bauteile",
                           "32831 B&ibliothek"}));
    EXPECT_EQ(MenuTexts(TopMenu(frame, "&?")),
              (QStringList{"57664 Inf&o über Quarn...", "32811 HTML Hilfe\tF1"}));
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsAndSeparatorsInOrder) {
    CMainFrame frame;
    // The ids are written as numbers, so giving a command constant another value fails here even
    // if the bar still uses that constant.
    EXPECT_EQ(BarIds(frame.StandardBar()),
              (QList<unsigned>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 32777, 32778, 0,
                               32784, 32797, 32814}));
    EXPECT_EQ(BarIds(frame.ComponentBar()),
              (QList<unsigned>{32828, 32775, 32779, 32781, 32785, 0,     32790, 32804, 32782, 32789,
                               32791, 0,     32829, 0,     32799, 32800, 0,     32788, 0,     32801,
                               0,     32802, 32805, 32809, 32810, 32832, 0,     32787, 32820}));
    EXPECT_EQ(BarIds(frame.ComplexBar()),
              (QList<unsigned>{32818, 32827, 0, 32825, 32834, 0, 33210, 33211, 33212}));
    // The parts for buses follow the bar's own buttons, which keep their places.
    EXPECT_EQ(BarIds(frame.ComplexBar()).mid(0, 5),
              (QList<unsigned>{32818, 32827, 0, 32825, 32834}));
    EXPECT_EQ(frame.ComplexBar()->iconSize(), QSize(25, 15));
    EXPECT_EQ(frame.LibraryBar()->iconSize(), QSize(25, 15));
    EXPECT_EQ(frame.LibraryBar()->windowTitle(), "Bibliothek");
    // The casts give the braced list a single element type, without which the loop could not
    // deduce what it runs over.
    for (const QToolBar* bar :
         {static_cast<QToolBar*>(frame.StandardBar()), static_cast<QToolBar*>(frame.ComponentBar()),
          static_cast<QToolBar*>(frame.ComplexBar()), static_cast<QToolBar*>(frame.LibraryBar())}) {
        EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
        for (const QAction* action : bar->actions()) {
            // Separators carry no icon and would fail the check below.
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->data().toUInt();
        }
    }
}

// Whatever kinds the catalog has: each is an item of its group's submenu and a button of the
// library bar, in catalog order within the group, the groups in menu order and the bar's
// groups apart; each tells its title.
TEST_F(MainFrameTest, LibraryMenuAndBarHoldEveryCatalogKindByGroup) {
    CMainFrame frame;
    QStringList submenus;
    QList<unsigned> expectedBar;
    QMap<QString, QStringList> expectedItems;
    // The loop relies on INPUT being the last group and on the groups being numbered from 0
    // without gaps. A group added after INPUT would not be visited until this bound is changed.
    for (int group = 0; group <= static_cast<int>(LibraryGroup::INPUT); ++group) {
        const QString title =
            QString::fromUtf8(LibraryGroupTitle(static_cast<LibraryGroup>(group)));
        // Going through the whole catalog once per group collects the kinds by group and keeps the
        // catalog's order inside each, even if kinds of different groups are mixed in the catalog.
        for (const CLibraryKindInfo& info : LibraryKinds()) {
            if (static_cast<int>(info.group) != group)
                continue;
            // A kind's command id is its number counted from the first insert id, so kind 3 is
            // ID_INSERT_LIBRARY_FIRST + 3. Renumbering the kinds moves the ids as well.
            const unsigned id = ID_INSERT_LIBRARY_FIRST + static_cast<unsigned>(info.kind);
            // The first kind found opens the group. A group without kinds therefore adds neither a
            // submenu nor a separator, and the frame must not show one for it.
            if (!expectedItems.contains(title)) {
                submenus << ">" + title;
                // A separator goes between groups only, not in front of the first. Two kinds in
                // one group and one in the next give id, id, 0, id.
                if (!expectedBar.isEmpty())
                    expectedBar << 0;
            }
            expectedItems[title] << QStringLiteral("%1 %2").arg(id).arg(
                QString::fromUtf8(info.title));
            expectedBar << id;
            const CCommandStrings strings = GetCommandStrings(id);
            EXPECT_EQ(strings.prompt, QString::fromUtf8(info.title) + " einfügen.");
            EXPECT_EQ(strings.tooltip, QString::fromUtf8(info.title));
        }
    }
    // With an empty catalog the comparisons below would hold without comparing anything.
    ASSERT_FALSE(expectedBar.isEmpty());
    EXPECT_EQ(BarIds(frame.LibraryBar()), expectedBar);
    QMenu* library = TopMenu(frame, "B&ibliothek");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(MenuTexts(library), submenus);
    // A submenu title that was not expected looks up an empty list, so its items show up as a
    // difference.
    for (QAction* entry : library->actions())
        EXPECT_EQ(MenuTexts(entry->menu()), expectedItems.value(entry->text()))
            << entry->text().toStdString();
    // A number without a kind has no texts of its own.
    EXPECT_TRUE(GetCommandStrings(ID_INSERT_LIBRARY_LAST).prompt.isEmpty());

    // The insert tools are checked like the others while chosen.
    FakeTarget target;
    target.id = ID_INSERT_LIBRARY_FIRST + static_cast<unsigned>(LIB_D_FLIPFLOP);
    target.checked = true;
    // UpdateCommands is not called before the check that follows: handing over the targets must
    // itself refresh the actions.
    frame.SetCommandTargets({&target});
    EXPECT_TRUE(frame.Action(target.id)->isChecked());
    frame.Route(target.id);
    EXPECT_EQ(target.received, QList<unsigned>{target.id});
    // The target is declared after the frame and so is destroyed before it. Clearing the list
    // keeps the frame from holding a pointer to it during its own destruction.
    frame.SetCommandTargets({});
}

TEST_F(MainFrameTest, ButtonsCarryTheirTooltipsAndStatusPrompts) {
    CMainFrame frame;
    const struct {
        unsigned id;
        const char* prompt;
        const char* tooltip;
    } cases[] = {
        {32775, "And", "And"},
        {32777, "letzte Aktion rückgängig machen", "rückgängig"},
        {32782, "LED einfügen", "LED"},
        {32797, "Schaltung simulieren", "simulieren"},
        {32800, "Ausgangspin einfügen", "Pin"},
        {32802, "Verpackt den aktuellen IC.", "IC verpacken"},
        {32804, "Taktgeber einfügen.", "Taktgeber"},
        {32805, "Eine IC-Ebene nach oben gehen", "IC verlassen"},
        {32814, "Arbeitsbereich verschieben.", "Arbeitsbereich verschieben"},
        {32820, "Das Bauteil nach rechts drehen.", "Bauteil drehen"},
        {32829, "Negationspunkt setzen.", "Negatorpunkt"},
        {32834, "Multiplexer einfügen.", "Multiplexer"},
        {57600, "Erstellt ein neues Dokument.", "Neu"},
    };
    for (const auto& c : cases) {
        QAction* action = frame.Action(c.id);
        // Stops before a null action is dereferenced and names the id that has none.
        ASSERT_NE(action, nullptr) << c.id;
        // The table holds UTF-8 literals with umlauts, so they are decoded as such before
        // comparing.
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.prompt)) << c.id;
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.tooltip)) << c.id;
    }
    EXPECT_EQ(frame.Action(ID_VIEW_COMPLEX_BAR)->statusTip(),
              QStringLiteral("Zeigt oder versteckt die Menüleiste \"Komplexe Bauteile\"."));
    EXPECT_EQ(frame.Action(ID_HTML_HELP)->statusTip(), QStringLiteral("Öffnet die HTML Hilfe"));
}

TEST_F(MainFrameTest, StatusBarShowsReadyAndTheLockPanes) {
    CMainFrame frame;
    EXPECT_EQ(frame.MessagePane()->text(), "Bereit");
    // The panes are looked up by object name, and the same string is expected as their text.
    for (const char* pane : {"UF", "NUM", "RF"}) {
        auto* label = frame.statusBar()->findChild<QLabel*>(pane);
        ASSERT_NE(label, nullptr) << pane;
        EXPECT_EQ(label->text(), pane);
    }
    // The pane has to follow the status bar's temporary message. That is the way Qt's main window
    // shows an action's status tip, so the prompts checked above reach the pane by the same path.
    frame.statusBar()->showMessage("LED einfügen");
    EXPECT_EQ(frame.MessagePane()->text(), "LED einfügen");
    // Clearing sends an empty message; the pane must answer with its idle text, not go blank.
    frame.statusBar()->clearMessage();
    EXPECT_EQ(frame.MessagePane()->text(), "Bereit");
}

TEST_F(MainFrameTest, AcceleratorsReachTheirCommands) {
    CMainFrame frame;
    // The order of the keys matters: shortcuts() is compared as a list, and Qt treats the first
    // entry as the primary shortcut, the one it would show.
    const struct {
        unsigned id;
        QList<QKeySequence> keys;
    } cases[] = {
        {ID_SELECT_ALL, {QKeySequence("Ctrl+A")}},
        {ID_EDIT_COPY, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {ID_SIMULATE, {QKeySequence("Ctrl+G")}},
        {ID_FILE_NEW, {QKeySequence("Ctrl+N")}},
        {ID_FILE_OPEN, {QKeySequence("Ctrl+O")}},
        {ID_FILE_SAVE, {QKeySequence("Ctrl+S")}},
        {ID_EDIT_PASTE, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        {ID_EDIT_CUT, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
        {ID_DELETE_SELECTION, {QKeySequence("Del")}},
        {ID_HTML_HELP, {QKeySequence("F1")}},
        // The menu's Ctrl+Z undoes.
        {ID_UNDO, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {ID_REDO, {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {ID_VIEW_ZOOM_IN,
         {QKeySequence("Ctrl++"), QKeySequence("Ctrl+Shift++"), QKeySequence("Ctrl+=")}},
        {ID_VIEW_ZOOM_OUT, {QKeySequence("Ctrl+-")}},
        {ID_VIEW_ZOOM_ORIGINAL, {QKeySequence("Ctrl+0")}},
        {ID_APP_EXIT, {QKeySequence("Ctrl+Q")}},
    };
    for (const auto& c : cases) EXPECT_EQ(frame.Action(c.id)->shortcuts(), c.keys) << c.id;

    // Pressed on the shown window, every key reaches its command and no other.
    frame.show();
    // Qt fires window shortcuts only in the active window, so the key presses below would do
    // nothing before this has taken effect.
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    for (const auto& c : cases) {
        for (const QKeySequence& keys : c.keys) {
            // A fresh target for each press keeps received down to that press: a key that went
            // elsewhere leaves it empty, one that fired twice leaves two entries.
            FakeTarget target;
            target.id = c.id;
            // The target also reports its command as enabled. A command that nobody handles is
            // greyed, and a disabled action does not react to its shortcut.
            frame.SetCommandTargets({&target});
            // The sequences in the table are single chords, so the first combination is the whole
            // shortcut.
            const QKeyCombination combination = keys[0];
            QTest::keyClick(&frame, combination.key(), combination.keyboardModifiers());
            EXPECT_EQ(target.received, QList<unsigned>{c.id}) << keys.toString().toStdString();
        }
    }
    // The last target went out of scope with its loop pass, so the frame must let go of it.
    frame.SetCommandTargets({});
}

TEST_F(MainFrameTest, CommandsGoToTheFirstTargetThatHandlesThem) {
    CMainFrame frame;
    FakeTarget first, second;
    // The first target keeps undo, so redo can only arrive here after the first one has refused
    // it.
    second.id = ID_REDO;
    frame.SetCommandTargets({&first, &second});
    EXPECT_TRUE(frame.Route(ID_UNDO));
    EXPECT_TRUE(frame.Route(ID_REDO));
    // Neither target knows this id. Route tells the caller so by its result, and the lists below
    // show that nobody received it.
    EXPECT_FALSE(frame.Route(ID_IC_SAVE));
    EXPECT_EQ(first.received, QList<unsigned>{ID_UNDO});
    EXPECT_EQ(second.received, QList<unsigned>{ID_REDO});

    first.enabled = false;
    second.checked = true;
    // The targets' fields were changed directly, which the frame cannot notice; it has to be told
    // to ask them again.
    frame.UpdateCommands();
    EXPECT_FALSE(frame.Action(ID_UNDO)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_REDO)->isChecked());
    // Nobody handles IC save: greyed, as the framework does.
    EXPECT_FALSE(frame.Action(ID_IC_SAVE)->isEnabled());
}

TEST_F(MainFrameTest, HidingTheComponentBarUnchecksItsItemAndShowingRestoresIt) {
    CMainFrame frame;
    frame.show();
    // A bar counts as visible only while its window is shown, so without this the visibility
    // checks would fail from the start.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(ID_VIEW_COMPONENT_BAR)->isChecked());
    const Qt::ToolBarArea area = frame.toolBarArea(frame.ComponentBar());
    // No targets are set here, so the frame itself must handle the command. The check mark is read
    // right afterwards, without UpdateCommands, so Route has to leave it up to date.
    frame.Route(ID_VIEW_COMPONENT_BAR);
    EXPECT_FALSE(frame.ComponentBar()->isVisible());
    EXPECT_FALSE(frame.Action(ID_VIEW_COMPONENT_BAR)->isChecked());
    frame.Route(ID_VIEW_COMPONENT_BAR);
    EXPECT_TRUE(frame.ComponentBar()->isVisible());
    EXPECT_TRUE(frame.Action(ID_VIEW_COMPONENT_BAR)->isChecked());
    // Hiding must not undock the bar: it comes back in the area it was taken from.
    EXPECT_EQ(frame.toolBarArea(frame.ComponentBar()), area);

    // The library bar likewise, on a row of its own below the others.
    EXPECT_TRUE(frame.Action(ID_VIEW_LIBRARY_BAR)->isChecked());
    EXPECT_EQ(frame.toolBarArea(frame.LibraryBar()), Qt::TopToolBarArea);
    // A break in front of the bar is how Qt's main window starts a new row in a tool bar area.
    EXPECT_TRUE(frame.toolBarBreak(frame.LibraryBar()));
    frame.Route(ID_VIEW_LIBRARY_BAR);
    EXPECT_FALSE(frame.LibraryBar()->isVisible());
    EXPECT_FALSE(frame.Action(ID_VIEW_LIBRARY_BAR)->isChecked());
    frame.Route(ID_VIEW_LIBRARY_BAR);
    EXPECT_TRUE(frame.LibraryBar()->isVisible());
}

TEST_F(MainFrameTest, KeyWhileTheStartUpPictureShowsOnlyClosesIt) {
    CMainFrame frame;
    FakeTarget target;
    target.id = ID_SELECT_ALL;
    frame.SetCommandTargets({&target});
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    // Makes sure a picture is up; otherwise the null check after the key press would prove
    // nothing.
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // The press goes to the frame, not to the picture. It has to be caught on its way, before the
    // frame's Ctrl+A shortcut sees it.
    QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(target.received.isEmpty());
    // The picture is gone and the frame has the keyboard again, so the next press does its job.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(target.received, QList<unsigned>{ID_SELECT_ALL});
}

TEST_F(MainFrameTest, RecentFilesReplaceTheGreyedPlaceholder) {
    CMainFrame frame;
    QMenu* file = TopMenu(frame, "&Datei");
    frame.UpdateCommands();
    EXPECT_FALSE(frame.Action(ID_FILE_MRU_FILE1)->isEnabled());
    frame.SetRecentFiles({"/a/eins.tvx", "/b/zwei.tvx"});
    // The menu pointer was taken before the list was set, so SetRecentFiles has to change the
    // items inside the same menu.
    const QStringList texts = MenuTexts(file);
    // The leading 0 is what MenuTexts prints when an item's data is not a number. The ampersand
    // before the digit makes 1 and 2 the key letters of the entries.
    EXPECT_TRUE(texts.contains("0 &1 /a/eins.tvx")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("0 &2 /b/zwei.tvx"));
    // Hiding the placeholder is as good as removing it here, because MenuTexts skips invisible
    // items.
    EXPECT_FALSE(texts.contains("57616 Letzte Datei"));
}
