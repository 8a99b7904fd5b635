#include "editor/qt/testtablecommands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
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
#include "tests/qtapp.h"

namespace {

const std::filesystem::path kSource(QUARN_SOURCE_DIR);

QString Source(const char* relative) {
    return QString::fromStdString((kSource / relative).string());
}

// The named device of the document's top level.
CIoDevice* Device(CTavexDoc& doc, const std::string& name, int kind) {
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
        AppFirst() { EnsureQtApp(); }
    } m_app;
    CTavexDoc m_doc{nullptr};
    CTavexViewWidget m_widget{&m_doc};
    QString m_path;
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

    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_commands.ResultWindow()));
    const QRect place = rows->visualItemRect(rows->item(2));
    ASSERT_FALSE(place.isEmpty());
    // The view takes a double click on the item the press before it chose.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(m_widget.View().GetMode(), ID_SIMULATE);
    EXPECT_EQ(Device(m_doc, "A", DEVICE_SWITCH)->m_nState, 1);
    EXPECT_EQ(Device(m_doc, "B", DEVICE_SWITCH)->m_nState, 1);
    EXPECT_EQ(Device(m_doc, "S", DEVICE_LED)->m_nState, 0);
    EXPECT_EQ(Device(m_doc, "C", DEVICE_LED)->m_nState, 1);
    ExpectDocumentUntouched();
}

TEST_F(TestTableCommandsTest, ShowingARowReplaysTheRowsBeforeItSoTheStateIsTheTests) {
    Open("examples/RSFlipflop.tvx");
    ASSERT_TRUE(m_commands.TestWith(Source("examples/RSFlipflop.tvt")));
    // Rows: set pulse, hold, reset pulse, hold, set pulse, ...
    ASSERT_TRUE(m_commands.ShowRow(3));
    EXPECT_EQ(Device(m_doc, "Q", DEVICE_LED)->m_nState, 0);
    ASSERT_TRUE(m_commands.ShowRow(4));
    EXPECT_EQ(Device(m_doc, "Q", DEVICE_LED)->m_nState, 1);
    // A switch left on before the replay starts at 0 like the others.
    Device(m_doc, "R", DEVICE_SWITCH)->m_nState = 1;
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
    bool shown = true;
    const CaughtMessages caught = CatchMessageBoxes([&] { shown = m_commands.ShowRow(0); });
    EXPECT_FALSE(shown);
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_EQ(caught.texts[0], "Eine Zeile lässt sich nur auf der obersten Ebene zeigen.");
    EXPECT_NE(m_widget.View().GetMode(), ID_SIMULATE);
}

TEST_F(TestTableCommandsTest, BrokenOrUnfittingTablesAreToldAndShowNothing) {
    Open("examples/Halbaddierer.tvx");
    const struct {
        QString table;
        const char* told;
    } cases[] = {
        {Source("tests/fixtures/broken.tvt"), "Zeile 2: Der Eingang B hat den Wert 2"},
        {Source("examples/Volladdierer.tvt"), "Kein Schalter mit dem Namen Cin."},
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
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "# Wahrheitstabelle von Volladdierer.tvx\nA B Cin | Co S\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    ASSERT_TRUE(m_commands.TestWith(table));
    EXPECT_EQ(m_commands.ResultWindow()->Summary()->text(), "8 von 8 Zeilen bestanden");
    ExpectDocumentUntouched();
}

}  // namespace
