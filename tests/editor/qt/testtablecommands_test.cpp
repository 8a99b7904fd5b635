/*
 * Runs test tables against example circuits and checks what the user gets to see: result window,
 * message boxes, replayed circuit, written tables and reports. A test first calls Open, which
 * loads a circuit into the shared document and shows its view, and then hands the commands object
 * a table path. The commands work on that same view, so device states, the view's mode and the
 * simulator can be compared with what the window says. ExpectDocumentUntouched, at the end of many
 * tests, shows that running or replaying a table does not count as an edit.
 */
#include "editor/qt/testtablecommands.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/qt/testresultwnd.h"
#include "editor/tavexview.h"
#include "editor/timelinerecorder.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "sim/simulator.h"
#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

const std::filesystem::path kSource(QUARN_SOURCE_DIR);

QString Source(const char* relative) {
    return QString::fromStdString((kSource / relative).string());
}

// The named device of the document's top level.
CIoDevice* Device(CTavexDoc& doc, const std::string& name, int kind) {
    // Looks at direct children only, so devices inside a complex component are not found. The kind
    // is compared along with the name, and the first match wins. Callers dereference the result at
    // once, so name and kind have to fit the opened example.
    for (CComponent* child : doc.GetRoot()->m_children) {
        auto* device = dynamic_cast<CIoDevice*>(child);
        if (device != nullptr && device->m_nKind == kind && device->GetName() == name)
            return device;
    }
    return nullptr;
}

// An example opened as the editor opens it, in a shown view with the test commands.
class TestTableCommandsTest : public ::testing::Test {
protected:
    // May be called again within a test: the new circuit then takes the place of the old one in
    // the same document and view.
    void Open(const char* example) {
        m_path = Source(example);
        ASSERT_TRUE(m_doc.OnOpenDocument(kSource / example));
        m_widget.resize(700, 500);
        m_widget.show();
        m_widget.View().OnInitialUpdate();
    }
    void ExpectDocumentUntouched() {
        EXPECT_FALSE(m_doc.IsModified());
        EXPECT_FALSE(m_doc.GetHistory()->CanUndo());
    }

    // The application must exist before the first widget.
    struct AppFirst {
        // Members are built in declaration order, so m_app has to stay above m_widget. They are
        // destroyed in reverse, which takes down the commands before the widget and the widget
        // before the document they were given pointers to.
        AppFirst() { EnsureQtApp(); }
    } m_app;
    CTavexDoc m_doc{nullptr};
    CTavexViewWidget m_widget{&m_doc};
    QString m_path;
    // The lambda reads m_path at the time of the call, not at construction, when the path is still
    // empty. A later Open is therefore picked up without building the commands anew.
    CTestTableCommands m_commands{&m_widget, [this] { return m_path; }};
};

TEST_F(TestTableCommandsTest, ATestShowsEveryRowGreenAndLeavesTheDocumentAsItWas) {
    Open("examples/Halbaddierer.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/Halbaddierer.tvt")));
    CTestResultWnd* results = m_commands.ResultWindow();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->Summary()->text(), "4 von 4 Zeilen bestanden");
    ASSERT_EQ(results->Rows()->count(), 4);
    EXPECT_EQ(results->Rows()->item(3)->text(), "Zeile 6: A=1 B=1 | S=0 C=1  bestanden");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results->Rows()->item(i)->foreground().color(), CTestResultWnd::PASSED_COLOR);
    ExpectDocumentUntouched();
    // The last row ran with A=1 and B=1, so zeros here mean that the run left no states behind in
    // the document's own devices.
    EXPECT_EQ(Device(m_doc, "A", DEVICE_SWITCH)->m_nState, 0);
    EXPECT_EQ(Device(m_doc, "B", DEVICE_SWITCH)->m_nState, 0);
    EXPECT_EQ(Device(m_doc, "C", DEVICE_LED)->m_nState, 0);
    EXPECT_NE(m_widget.View().GetMode(), ID_SIMULATE);
}

TEST_F(TestTableCommandsTest, AFailedRowIsRedAndADoubleClickShowsItInTheCircuit) {
    Open("examples/Halbaddierer.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("tests/fixtures/halfadder_wrong.tvt")));
    QListWidget* rows = m_commands.ResultWindow()->Rows();
    EXPECT_EQ(m_commands.ResultWindow()->Summary()->text(), "2 von 3 Zeilen bestanden");
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->item(2)->text(), "Zeile 5: A=1 B=1 | erwartet S=1 C=1, gesehen S=0 C=1");
    EXPECT_EQ(rows->item(2)->foreground().color(), CTestResultWnd::FAILED_COLOR);

    // The item's rectangle is meaningful once the window is laid out and on screen, hence the
    // wait. It is in viewport coordinates, so the mouse events go to viewport() and not to the
    // list itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_commands.ResultWindow()));
    const QRect place = rows->visualItemRect(rows->item(2));
    ASSERT_FALSE(place.isEmpty());
    // The view takes a double click on the item the press before it chose.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(m_widget.View().GetMode(), ID_SIMULATE);
    EXPECT_EQ(Device(m_doc, "A", DEVICE_SWITCH)->m_nState, 1);
    EXPECT_EQ(Device(m_doc, "B", DEVICE_SWITCH)->m_nState, 1);
    // The lamps show what the circuit does with A=1 and B=1, which are the values seen, not the
    // S=1 the table expected.
    EXPECT_EQ(Device(m_doc, "S", DEVICE_LED)->m_nState, 0);
    EXPECT_EQ(Device(m_doc, "C", DEVICE_LED)->m_nState, 1);
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, ShowingARowReplaysTheRowsBeforeItSoTheStateIsTheTests) {
    Open("examples/RSFlipflop.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/RSFlipflop.tvt")));
    // Rows: set pulse, hold, reset pulse, hold, set pulse, ...
    ASSERT_TRUE(m_commands.ShowRow(3));
    // Indices start at 0, so row 3 is the hold after the reset pulse. Its inputs alone do not
    // decide Q; the 0 comes from the reset in row 2, which has to be replayed first.
    EXPECT_EQ(Device(m_doc, "Q", DEVICE_LED)->m_nState, 0);
    ASSERT_TRUE(m_commands.ShowRow(4));
    EXPECT_EQ(Device(m_doc, "Q", DEVICE_LED)->m_nState, 1);
    // A switch left on before the replay starts at 0 like the others.
    Device(m_doc, "R", DEVICE_SWITCH)->m_nState = 1;
    // This goes back from row 4 to row 1, so the replay must begin anew and not carry on from the
    // present state. Row 1 holds what row 0 set, hence Q=1; an R still on would have reset it.
    ASSERT_TRUE(m_commands.ShowRow(1));
    EXPECT_EQ(Device(m_doc, "Q", DEVICE_LED)->m_nState, 1);
    EXPECT_EQ(Device(m_doc, "R", DEVICE_SWITCH)->m_nState, 0);
    ExpectDocumentUntouched();
}

// The replayed rows click and step outside the view's own pacing, so going back in time
// cannot reach before them: it would replay the circuit without their clicks.
TEST_F(TestTableCommandsTest, GoingBackAfterAReplayReachesNoEarlierThanItsEnd) {
    Open("examples/RSFlipflop.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/RSFlipflop.tvt")));
    ASSERT_TRUE(m_commands.ShowRow(4));
    CTavexView& view = m_widget.View();
    ASSERT_NE(view.GetSimulator(), nullptr);
    // Without this check the comparison below would also hold for a simulation that never ran,
    // with both times at 0.
    EXPECT_GT(view.GetSimulator()->GetTime(), 0);
    EXPECT_EQ(view.GetTimeline()->GetEarliestTime(), view.GetSimulator()->GetTime());
}

TEST_F(TestTableCommandsTest, ARowIsShownOnlyAtTheTopLevel) {
    Open("examples/Addierer4Bit.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/Addierer4Bit.tvt")));
    CComplexComponent* ic = nullptr;
    for (CComponent* child : m_doc.GetRoot()->m_children)
        if (ic == nullptr)
            ic = dynamic_cast<CComplexComponent*>(child);
    ASSERT_NE(ic, nullptr);
    m_doc.StepInto(ic);
    // Starts as true, so the false checked below has to come from ShowRow.
    bool shown = true;
    const CaughtMessages caught = CatchMessageBoxes([&] { shown = m_commands.ShowRow(0); });
    EXPECT_FALSE(shown);
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_EQ(caught.texts[0], "Eine Zeile lässt sich nur auf der obersten Ebene zeigen.");
    EXPECT_NE(m_widget.View().GetMode(), ID_SIMULATE);
}

// A table naming what the circuit lacks opens the result window instead (below).
TEST_F(TestTableCommandsTest, BrokenOrUnfittingTablesAreToldAndShowNothing) {
    Open("examples/Halbaddierer.tvx");
    QTemporaryDir dir;
    const QString unshowable = dir.filePath("unshowable.tvt");
    // The table's form is fine; it fails because C is a single LED in this circuit and cannot show
    // 5.
    ASSERT_TRUE(WriteTextFile(unshowable.toStdString(), "A B | S C\n0 0 | 0 5\n"));
    // Three ways to fail: a bad value in the table itself, a value the device cannot show, and a
    // file that cannot be read. The texts are fragments, so the rest of each message may vary.
    const struct {
        QString table;
        const char* told;
    } cases[] = {
        {Source("tests/fixtures/broken.tvt"), "Zeile 2: Der Eingang B hat den Wert 2"},
        {unshowable, "C kann 5 nicht zeigen."},
        {Source("tests/fixtures/missing.tvt"), "kann nicht gelesen werden"},
    };
    for (const auto& c : cases) {
        bool ran = true;
        const CaughtMessages caught =
            CatchMessageBoxes([&] { ran = m_commands.TestWith(c.table); });
        EXPECT_FALSE(ran);
        ASSERT_EQ(caught.texts.size(), 1) << c.told;
        EXPECT_TRUE(caught.texts[0].contains(QString::fromUtf8(c.told)))
            << caught.texts[0].toStdString();
    }
    // The window does not exist until a table gets as far as showing results, and none of the
    // three cases did.
    EXPECT_EQ(m_commands.ResultWindow(), nullptr);
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, MakingATableWritesTheTruthTableThatThenPasses) {
    Open("examples/Volladdierer.tvx");
    QTemporaryDir dir;
    const QString table = dir.filePath("Volladdierer.tvt");
    ASSERT_TRUE(m_commands.MakeTable(table));
    std::string text;
    ASSERT_TRUE(ReadTextFile(table.toStdString(), text));
    // The inner find stops at the end of the first line, the outer one at the end of the second,
    // and the + 1 keeps that newline. The comparison thus covers exactly the comment and the
    // header.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "# Wahrheitstabelle von Volladdierer.tvx\nA B Cin | Co S\n");
    // Ten lines: comment, header and 2^3 = 8 rows for the three inputs.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    ASSERT_TRUE(m_commands.TestWith(table));
    EXPECT_EQ(m_commands.ResultWindow()->Summary()->text(), "8 von 8 Zeilen bestanden");
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, AGradingTableShowsGroupsPointsAndHiddenRowsAsACount) {
    Open("examples/Halbaddierer.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("tests/fixtures/grading/halfadder_graded.tvt")));
    CTestResultWnd* results = m_commands.ResultWindow();
    // The points are the sum of the groups listed below, 1 + 3 + 2 = 6. The four rows include the
    // hidden one, which counts although its values are not shown.
    EXPECT_EQ(results->Summary()->text(), "4 von 4 Zeilen bestanden, 6 von 6 Punkten");
    EXPECT_FALSE(results->Messages()->isVisibleTo(results));
    QStringList lines;
    for (int i = 0; i < results->Rows()->count(); ++i) lines << results->Rows()->item(i)->text();
    // The list mixes group headings with rows: its seven entries are three headings, three visible
    // rows and one line that counts the hidden rows. A position in the list is therefore not a row
    // index here.
    EXPECT_EQ(lines, (QStringList{"halfadder_graded: 1 von 1 Punkten",
                                  "Zeile 5: A=0 B=0 | S=0 C=0  bestanden", "Summe: 3 von 3 Punkten",
                                  "Zeile 9: A=0 B=1 | S=1 C=0  bestanden",
                                  "Zeile 10: A=1 B=0 | S=1 C=0  bestanden",
                                  QString::fromUtf8("Übertrag: 2 von 2 Punkten"),
                                  "1 von 1 verborgenen Zeilen bestanden"}));
    EXPECT_EQ(results->SaveButton()->text(), QString::fromUtf8("Bericht speichern …"));
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, BrokenRulesAreToldAndTheReportHoldsPointsAndPicture) {
    Open("tests/fixtures/grading/halfadder_or.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("tests/fixtures/grading/halfadder_graded.tvt")));
    CTestResultWnd* results = m_commands.ResultWindow();
    // The row that fails is the hidden one, as the report below says 0 of 1. The first two groups
    // thus pass all their rows and would be worth 1 + 3 points, so the 0 comes from the broken
    // rule on allowed parts and not from the rows alone.
    EXPECT_EQ(results->Summary()->text(), "3 von 4 Zeilen bestanden, 0 von 6 Punkten");
    EXPECT_TRUE(results->Messages()->isVisibleTo(results));
    EXPECT_EQ(results->Messages()->text(),
              "Die Schaltung verwendet nicht erlaubte Bauteile: or (1).");
    QTemporaryDir dir;
    const QString page = dir.filePath("bericht.html");
    ASSERT_TRUE(m_commands.SaveReport(page));
    std::string html;
    ASSERT_TRUE(ReadTextFile(page.toStdString(), html));
    EXPECT_NE(html.find("<h2>halfadder_or.tvx</h2>\n<p class=\"score\">0 von 6 Punkten</p>"),
              std::string::npos);
    EXPECT_NE(html.find("nicht erlaubte Bauteile: or (1)."), std::string::npos);
    EXPECT_NE(html.find("<div class=\"picture\"><svg"), std::string::npos);
    EXPECT_NE(html.find("0 von 1 verborgenen Zeilen bestanden."), std::string::npos);
    bool saved = true;
    // The folders kein/ordner do not exist in the fresh temporary directory, so the file cannot be
    // opened for writing.
    const CaughtMessages caught = CatchMessageBoxes(
        [&] { saved = m_commands.SaveReport(dir.filePath("kein/ordner/bericht.html")); });
    EXPECT_FALSE(saved);
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_TRUE(caught.texts[0].contains("kann nicht geschrieben werden"));
    ExpectDocumentUntouched();
}

// Each name the circuit lacks is said once, above the rows, with the names it has; the rows
// did not run and say so, and a double click on one replays nothing.
TEST_F(TestTableCommandsTest, ANameTheCircuitLacksIsSaidOnceInTheResultWindow) {
    Open("examples/Halbaddierer.tvx");
    bool ran = false;
    const CaughtMessages caught =
        CatchMessageBoxes([&] { ran = m_commands.TestWith(Source("examples/Volladdierer.tvt")); });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(caught.texts.isEmpty()) << caught.texts.join("\n").toStdString();
    CTestResultWnd* results = m_commands.ResultWindow();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->Messages()->isVisibleTo(results));
    EXPECT_EQ(results->Messages()->text(),
              "In der Schaltung fehlt ein Bauteil namens 'Cin'. Sie hat 'A', 'B', 'S', 'C'.\n"
              "In der Schaltung fehlt ein Bauteil namens 'Co'. Sie hat 'A', 'B', 'S', 'C'.");
    // Rows that did not run count as not passed, so the total stays at 8.
    EXPECT_EQ(results->Summary()->text(), "0 von 8 Zeilen bestanden");
    QListWidget* rows = results->Rows();
    ASSERT_EQ(rows->count(), 8);
    EXPECT_EQ(rows->item(0)->text(),
              QString::fromUtf8("Zeile 3: A=0 B=0 Cin=0 | erwartet S=0 Co=0, "
                                "nicht geprüft"));
    for (int i = 0; i < rows->count(); ++i) {
        EXPECT_FALSE(rows->item(i)->text().contains("fehlt"));
        // Rows that did not run carry no user data, which leaves a double click nothing to replay.
        EXPECT_FALSE(rows->item(i)->data(Qt::UserRole).isValid());
    }
    EXPECT_FALSE(results->Notices()->isVisibleTo(results));
    ExpectDocumentUntouched();
}

// A half adder whose and gate lost its wire from B: three rows pass by chance. The gate is
// named under the rows, the failed row marks the column that differs, and the window is wide
// enough for its lines.
TEST_F(TestTableCommandsTest, AnOpenGateInputIsPointedOutAndDifferingColumnsAreMarked) {
    Open("tests/fixtures/halfadder_open.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/Halbaddierer.tvt")));
    CTestResultWnd* results = m_commands.ResultWindow();
    EXPECT_EQ(results->Summary()->text(), "3 von 4 Zeilen bestanden");
    EXPECT_TRUE(results->Notices()->isVisibleTo(results));
    EXPECT_EQ(results->Notices()->text(), "Offener Eingang an Und-Gatter 13");
    QListWidget* rows = results->Rows();
    ASSERT_EQ(rows->count(), 4);
    // With its B wire gone the and gate follows A alone: A=1 B=0 gives C=1 where 0 is right. With
    // A=0 the carry is 0 either way, and with A=1 B=1 it is 1, so the other three rows pass.
    EXPECT_EQ(rows->item(2)->text(), "Zeile 5: A=1 B=0 | erwartet S=1 C=0, gesehen S=1 C=1");
    // The differing column is marked on both sides, expected and seen. S agrees and stays
    // unmarked.
    EXPECT_EQ(CTestResultWnd::MarkedTexts(rows->item(2)), (QStringList{"C=0", "C=1"}));
    EXPECT_TRUE(CTestResultWnd::MarkedTexts(rows->item(0)).isEmpty());

    // The circuit mended, the notice goes.
    Open("examples/Halbaddierer.tvx");
    // The same window is filled again, so the pointer taken after the first run is still used
    // below.
    ASSERT_TRUE(m_commands.TestWith(Source("examples/Halbaddierer.tvt")));
    EXPECT_FALSE(results->Notices()->isVisibleTo(results));
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, TheWindowGrowsToShowExpectedAndSeenValuesWhole) {
    Open("examples/Addierer4Bit.tvx");
    QTemporaryDir dir;
    const QString table = dir.filePath("falsch.tvt");
    // Two wrong columns, one of them a seven-letter name: a line wider than the first window.
    ASSERT_TRUE(WriteTextFile(table.toStdString(),
                              "A0 A1 A2 A3 B0 | Summe Co\n1 0 0 0 1 | 3 1\n1 1 0 0 0 | 3 0\n"));
    ASSERT_TRUE(m_commands.TestWith(table));
    CTestResultWnd* results = m_commands.ResultWindow();
    QListWidget* rows = results->Rows();
    ASSERT_EQ(rows->count(), 2);
    // 1 + 1 is 2 without a carry, so both claimed values are wrong and four texts are marked. In
    // the second row A0 and A1 give 1 + 2 = 3, which is right.
    EXPECT_EQ(rows->item(0)->text(),
              "Zeile 2: A0=1 A1=0 A2=0 A3=0 B0=1 | erwartet Summe=3 Co=1, gesehen Summe=2 Co=0");
    EXPECT_EQ(CTestResultWnd::MarkedTexts(rows->item(0)),
              (QStringList{"Summe=3", "Co=1", "Summe=2", "Co=0"}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
    // Measured in bold, the line has to fit even if the whole of it were drawn that way.
    QFont bold = rows->font();
    bold.setBold(true);
    const int line = QFontMetrics(bold).horizontalAdvance(rows->item(0)->text());
    ASSERT_GT(line, 520) << "the line must be wider than the window at first";
    EXPECT_GE(rows->viewport()->width(), line);
}

// "Testtabelle erzeugen" asks before it writes more than 64 rows: "Nein" writes nothing.
TEST_F(TestTableCommandsTest, MakingALongTableAsksFirst) {
    QTemporaryDir dir;
    // The 4-bit adder has nine inputs, so 2^9 = 512 rows and a question; the full adder has three,
    // so 8 rows and none. The empty answer list goes with the case that must not ask.
    const struct {
        const char* example;
        std::deque<EAnswer> answers;
        bool asked;
        bool written;
    } cases[] = {
        {"examples/Addierer4Bit.tvx", {EAnswer::No}, true, false},
        {"examples/Addierer4Bit.tvx", {EAnswer::Yes}, true, true},
        {"examples/Volladdierer.tvx", {}, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        Open(c.example);
        // Each case gets a file name of its own, so a table written by an earlier case cannot
        // upset the check for existence.
        const QString path = dir.filePath(QStringLiteral("tabelle%1.tvt").arg(n++));
        // Nothing passes the prompter to the commands: it has to be alive while MakeTable runs. A
        // new one per case starts with no recorded messages.
        CScriptedPrompter prompter;
        prompter.answers = c.answers;
        EXPECT_EQ(m_commands.MakeTable(path), c.written) << c.example;
        EXPECT_EQ(QFileInfo::exists(path), c.written) << c.example;
        ASSERT_EQ(prompter.messages.size(), c.asked ? 1u : 0u) << c.example;
        if (c.asked) {
            EXPECT_EQ(prompter.messages[0].text,
                      QString::fromUtf8("Die Wahrheitstabelle hat 512 Zeilen (9 Eingänge). Soll "
                                        "sie trotzdem geschrieben werden?"));
            EXPECT_EQ(prompter.messages[0].buttons, (QStringList{"&Ja", "&Nein"}));
        }
        if (c.written && c.asked) {
            std::string text;
            ASSERT_TRUE(ReadTextFile(path.toStdString(), text));
            // Comment and header make the 2, followed by one line per row.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 512);
        }
    }
    ExpectDocumentUntouched();
}

}  // namespace
