/*
 * Sends commands, clicks and keys to a view and checks the document, the view's state and the
 * painted picture. A command chooses a tool, mouse events on the widget then apply it, and the new
 * components are read back from m_children of the current level. The other tests watch the
 * simulator's pane in the main frame and the answers of the view's message boxes, which a scripted
 * prompter gives.
 */
#include "editor/qt/tavexviewwidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "components/complexcomponent.h"
#include "components/wire.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/qt/mainframe.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

// A shown 400 x 300 view widget on a fresh document.
class TavexViewWidget : public ::testing::Test {
protected:
    // The comma expression runs EnsureQtApp() before any member is built and then passes nullptr
    // to doc. Qt needs its application object before the first widget is created.
    TavexViewWidget() : doc((EnsureQtApp(), nullptr)), widget(&doc), view(widget.View()) {
        widget.resize(400, 300);
        widget.show();
    }

    // The order matters: widget takes the address of doc and view refers into widget, so doc must
    // be built first and destroyed last.
    CTavexDoc doc;
    CTavexViewWidget widget;
    CTavexView& view;
};

TEST_F(TavexViewWidget, ClicksPlaceASwitchAndAWireThatTheRebuildConnects) {
    view.OnCommand(ID_INSERT_SWITCH);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(104, 96));
    view.OnCommand(ID_INSERT_SWITCH);
    CComplexComponent* level = doc.GetCurrentLevel();
    ASSERT_EQ(level->m_children.size(), 1u);
    CComponent* sw = level->m_children[0];
    // The click at (104, 96) snaps to (100, 100), one coordinate rounded down and the other up.
    EXPECT_EQ(sw->GetPosition(), (CPoint{100, 100}));

    CPoint out = sw->m_outputs.at(0)->GetConnectionPoint();
    view.OnCommand(ID_TOOL_WIRE);
    // The press misses the connection point by 2 and 1 pixels on purpose; the wire must still be
    // linked to the switch's output.
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(out.x + 2, out.y - 1));
    QTest::mouseMove(&widget, QPoint(out.x + 60, out.y + 3));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(out.x + 60, out.y + 3));
    ASSERT_EQ(level->m_children.size(), 2u);
    auto* wire = dynamic_cast<CWire*>(level->m_children[1]);
    ASSERT_NE(wire, nullptr);
    ASSERT_EQ(wire->m_inputs.size(), 1u);
    EXPECT_EQ(wire->m_inputs[0]->m_pLink, sw->m_outputs[0]);

    // The picture shows the switch's grey body on white.
    QImage picture = widget.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
    CRect body = sw->GetRect();
    int grey = 0;
    for (int y = body.top; y < body.bottom; ++y) {
        for (int x = body.left; x < body.right; ++x) {
            grey += picture.pixelColor(x, y) == QColor(192, 192, 192) ? 1 : 0;
        }
    }
    // Outline and symbol may cover part of the body, so a quarter of its area in grey is enough.
    EXPECT_GT(grey, body.Width() * body.Height() / 4);
}

TEST_F(TavexViewWidget, KeysOnTheWidgetMoveTheSelectionScrollAndEndTools) {
    view.OnCommand(ID_INSERT_AND);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(100, 100));
    // The same command again puts the tool away, so the next click selects the gate instead of
    // placing another.
    view.OnCommand(ID_INSERT_AND);
    CComponent* gate = doc.GetCurrentLevel()->m_children.at(0);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(105, 105));
    ASSERT_NE(view.GetSelection(), nullptr);

    QTest::keyClick(&widget, Qt::Key_Right);
    QTest::keyClick(&widget, Qt::Key_Down);
    // Each arrow key moves the selected gate by 10, one in x and one in y.
    EXPECT_EQ(gate->GetPosition(), (CPoint{110, 110}));
    // The two presses in a row are one step of the history.
    doc.Undo();
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));

    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(350, 250));  // drops the selection
    ASSERT_EQ(view.GetSelection(), nullptr);
    // With nothing selected the keys scroll instead: Page Down moves the origin by the widget's
    // height of 300, and Up takes ARROW_SCROLL back.
    QTest::keyClick(&widget, Qt::Key_PageDown);
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, 300}));
    QTest::keyClick(&widget, Qt::Key_Up);
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, 300 - ARROW_SCROLL}));

    view.OnCommand(ID_INSERT_LED);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(view.GetMode(), 0u);
}

TEST(MainFrameWithView, TheStatusBarShowsARunningSimulatorWhateverToolIsChosen) {
    EnsureQtApp();
    CTavexDoc doc(nullptr);
    CMainFrame frame;
    auto* widget = new CTavexViewWidget(&doc);
    frame.SetView(widget);
    frame.SetCommandTargets({&widget->View()});
    frame.show();
    auto* pane = frame.statusBar()->findChild<QLabel*>("SIM");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), "Simulation läuft");
    // The text is there from the start; only the pane's visibility tells whether a simulator runs.
    EXPECT_FALSE(pane->isVisible());
    frame.Route(ID_SIMULATE);
    EXPECT_TRUE(pane->isVisible());
    frame.Route(ID_TOOL_WIRE);
    EXPECT_TRUE(pane->isVisible());
    // The checked state follows the chosen tool while the pane follows the simulator, so the two
    // differ here.
    EXPECT_FALSE(frame.Action(ID_SIMULATE)->isChecked());
    // The button stops the simulator that runs unseen, and does not start a second.
    frame.Route(ID_SIMULATE);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(widget->View().GetSimulator(), nullptr);
    // The targets are plain pointers into the view, so the frame is made to drop them before it is
    // torn down.
    frame.SetCommandTargets({});
}

TEST_F(TavexViewWidget, TheViewsBoxesCarryTheProgramsTitleAndGiveTheButtonPressed) {
    const struct {
        unsigned style;
        EAnswer answer;
        QStringList buttons;
        int result;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, EAnswer::Ok, {"OK"}, IDOK},
        {MB_OKCANCEL, EAnswer::Cancel, {"OK", "Abbrechen"}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, EAnswer::No, {"&Ja", "&Nein"}, IDNO},
        {MB_YESNOCANCEL, EAnswer::Yes, {"&Ja", "&Nein", "Abbrechen"}, IDYES},
    };
    for (const auto& c : cases) {
        // A new prompter for each case starts with empty records, so exactly one message is
        // expected below.
        CScriptedPrompter prompter;
        prompter.answers = {c.answer};
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "e" would become part of \xDF.
        EXPECT_EQ(widget.MessageBox("Gr\xFC\xDF"
                                    "e",
                                    "tavex", c.style),
                  c.result)
            << c.style;
        ASSERT_EQ(prompter.messages.size(), 1u);
        // The caption passed in, "tavex", gives way to the program's title.
        EXPECT_EQ(prompter.messages[0].caption, "Quarn");
        EXPECT_EQ(prompter.messages[0].text, QString::fromUtf8("Grüße"));
        EXPECT_EQ(prompter.messages[0].buttons, c.buttons);
    }
}

}  // namespace
