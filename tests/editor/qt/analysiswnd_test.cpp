/*
 * Drives the circuit analysis window through a real document, view widget and command object, all
 * built afresh for each test. SetUp opens the full adder example and runs the analysis command, so
 * a test starts with a window whose function has three inputs and two outputs. The tests change
 * that function by cell clicks, typed expressions and column moves, then read it back as minimised
 * form text. A circuit built from the window comes back through a callback that makes it the
 * document.
 */
#include "editor/qt/analysiswnd.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/qt/analysiscommands.h"
#include "editor/qt/kvdiagramwidget.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/tavexview.h"
#include "model/commandids.h"
#include "tests/qtapp.h"

namespace {

const std::filesystem::path kSource(QUARN_SOURCE_DIR);

// The full adder opened as the editor opens it, with the analysis command; a built circuit
// becomes the document, as the editor does it.
class AnalysisWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use
        // m_window without checking it.
        ASSERT_TRUE(m_doc.OnOpenDocument(kSource / "examples/Volladdierer.tvx"));
        m_widget.resize(700, 500);
        m_widget.show();
        m_widget.View().OnInitialUpdate();
        ASSERT_TRUE(m_commands.OnCommand(ID_ANALYZE_CIRCUIT));
        m_window = m_commands.Window();
        ASSERT_NE(m_window, nullptr);
    }

    // Members are constructed in the order of their declaration, so this one creates the
    // application before m_widget; a QWidget needs one to exist.
    struct AppFirst {
        AppFirst() { EnsureQtApp(); }
    } m_app;
    CTavexDoc m_doc{nullptr};
    CTavexViewWidget m_widget{&m_doc};
    int m_built = 0;
    // The callback uses m_built and m_doc through this; both are declared earlier, so they outlive
    // m_commands.
    CAnalysisCommands m_commands{&m_widget, [this](std::unique_ptr<CComplexComponent> circuit) {
                                     ++m_built;
                                     m_doc.OnNewDocument(std::move(circuit));
                                 }};
    CAnalysisWnd* m_window = nullptr;
};

TEST_F(AnalysisWndTest, TheFullAdderShowsItsCarryWithPinNamesItsLoopsAndItsSteps) {
    EXPECT_TRUE(m_window->isVisible());
    QTabWidget* tabs = m_window->Tabs();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Wahrheitstabelle");
    EXPECT_EQ(tabs->tabText(1), "Ausdruck");
    EXPECT_EQ(tabs->tabText(2), "KV-Diagramm");
    EXPECT_EQ(tabs->tabText(3), "Lösungsweg");
    // Co is 1 when at least two inputs are 1. Each pair alone covers one row, 110, 101 or 011, so
    // no term can be left out and all three are essential.
    EXPECT_EQ(m_window->FormText(0), "Co = A&B | A&Cin | B&Cin");
    EXPECT_TRUE(m_window->StepsText().contains("wesentlich: P1, P2, P3"));
    // The analysis ran on a copy: the document is as it was.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.GetHistory()->CanUndo());
}

TEST_F(AnalysisWndTest, AClickOnAKvCellChangesTheTableAndTheForm) {
    m_window->Tabs()->setCurrentIndex(2);
    CKvDiagramWidget* diagram = m_window->Diagram();
    // Lets the event loop show and lay out the page just selected, since the cell's position is
    // read from it next.
    QTest::qWait(10);
    // Co's cell 3 (A=0 B=1 Cin=1) goes 1, x, 0 and back to 1.
    const QPoint cell = diagram->CellRect(3).center();
    // Co is 1 in rows 3, 5, 6 and 7. B&Cin covers 3 and 7, and A&B covers 7 as well, so the term
    // drops out once row 3 is free or 0.
    QTest::mouseClick(diagram, Qt::LeftButton, {}, cell);
    EXPECT_EQ(m_window->Function().m_values[0][3], VALUE_ANY);
    EXPECT_EQ(m_window->FormText(0), "Co = A&B | A&Cin");
    QTest::mouseClick(diagram, Qt::LeftButton, {}, cell);
    EXPECT_EQ(m_window->Function().m_values[0][3], VALUE_LOW);
    EXPECT_EQ(m_window->FormText(0), "Co = A&B | A&Cin");
    QTest::mouseClick(diagram, Qt::LeftButton, {}, cell);
    EXPECT_EQ(m_window->FormText(0), "Co = A&B | A&Cin | B&Cin");
}

TEST_F(AnalysisWndTest, ATypedExpressionFillsTheTableAndBuildsANandCircuit) {
    // The literal is split after the bytes of the not sign because a hex escape swallows every hex
    // digit that follows, and the C of Cin is one.
    ASSERT_TRUE(
        m_window->EnterExpression("Y = !(A & B) | \xC2\xAC"
                                  "Cin"));
    ASSERT_EQ(m_window->Function().m_outputs.size(), 3u);
    // The new output goes behind the two existing ones, hence index 2; !(A & B) opens up into !A |
    // !B.
    EXPECT_EQ(m_window->FormText(2), "Y = !A | !B | !Cin");
    ASSERT_TRUE(m_window->BuildCircuit(1));
    EXPECT_EQ(m_built, 1);
    EXPECT_TRUE(m_doc.IsModified());
    int switches = 0;
    int leds = 0;
    // The callback has replaced the adder by now, so this counts the built circuit: a switch for
    // each of A, B and Cin, an LED for each of the three outputs.
    for (CComponent* child : m_doc.GetRoot()->m_children) {
        if (auto* device = dynamic_cast<CIoDevice*>(child)) {
            switches += device->m_nKind == DEVICE_SWITCH;
            leds += device->m_nKind == DEVICE_LED;
        }
    }
    EXPECT_EQ(switches, 3);
    EXPECT_EQ(leds, 3);
}

TEST_F(AnalysisWndTest, AFaultyExpressionIsNamedByColumnAndLeavesTheTable) {
    EXPECT_FALSE(m_window->EnterExpression("Y = A & (B |"));
    // The text has 12 characters and columns count from 1, so 13 is the place just past its end.
    EXPECT_EQ(m_window->ExpressionError(),
              "Spalte 13: Der Ausdruck endet zu früh; es fehlt ein Name, 0, 1, ! oder (.");
    EXPECT_EQ(m_window->Function().m_outputs.size(), 2u);
    // A new name becomes an input.
    ASSERT_TRUE(m_window->EnterExpression("Z = D"));
    // Co does not depend on D, so its form stays the same although the fourth input doubles the
    // rows from 8 to 16.
    EXPECT_EQ(m_window->Function().m_inputs.size(), 4u);
    EXPECT_EQ(m_window->FormText(0), "Co = A&B | A&Cin | B&Cin");
}

TEST_F(AnalysisWndTest, MovingAnInputKeepsTheFunction) {
    m_window->MoveColumn(0, 1);
    EXPECT_EQ(m_window->Function().m_inputs, (std::vector<std::string>{"B", "A", "Cin"}));
    EXPECT_EQ(m_window->FormText(0), "Co = B&A | B&Cin | A&Cin");
    // Columns count the inputs first and then the outputs, so 3 is the first output.
    m_window->RenameColumn(3, "Carry");
    EXPECT_EQ(m_window->FormText(0), "Carry = B&A | B&Cin | A&Cin");
}

}  // namespace
