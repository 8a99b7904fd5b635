/*
 * Drives a view through its message handlers, with a fake window in place of a real one, and
 * checks what arrives in the document, its history, the simulator and the drawn output. Input
 * tests place parts, drag and press keys, then compare children, selection and action counts.
 * Simulation tests start a run by command and feed it timer messages or mouse moves. Painting
 * tests hand OnDraw recorders that keep shapes as data. Tool commands toggle, so a test that wants
 * plain clicks after using a tool sends the same command again.
 */
#include "editor/tavexview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "draw/offscreendc.h"
#include "editor/faintdc.h"
#include "editor/toolset.h"
#include "library/librarykind.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/level.h"
#include "sim/simulator.h"
#include "tests/editor/fakeviewwindow.h"
#include "tests/editor/viewfixture.h"

namespace {

// The view on a fresh document with a fake window; points are device units.
class ViewTest : public ViewFixture<> {
protected:
    // Sends the four messages in the order Windows sends them. The first press is an ordinary
    // click that has already taken effect when the double click arrives, and the tests count on
    // that.
    void DoubleClick(CPoint p) {
        view.OnLButtonDown(0, p);
        view.OnLButtonUp(0, p);
        view.OnLButtonDblClk(0, p);
        view.OnLButtonUp(0, p);
    }
    // A wire drawn from the first output of `from` to the first input of `to`, x first.
    void Connect(CComponent* from, CComponent* to) {
        CPoint out = from->m_outputs.at(0)->GetConnectionPoint();
        CPoint in = to->m_inputs.at(0)->GetConnectionPoint();
        view.OnCommand(ID_TOOL_WIRE);
        // A wire drag follows one axis, so a corner takes two drags. The second starts where the
        // first ended and extends the same wire.
        Drag({out.x, out.y}, {in.x, out.y});
        // With both ports at the same height the first drag already reaches the input, and a
        // second would have no length.
        if (in.y != out.y)
            Drag({in.x, out.y}, {in.x, in.y});
        // Switches the wire tool off again, so that the caller's next click selects or operates a
        // part.
        view.OnCommand(ID_TOOL_WIRE);
    }
    // Gives null if the child at the index is not a wire, and throws if there is no such child.
    CWire* WireAt(std::size_t index) { return dynamic_cast<CWire*>(Children().at(index)); }
    // The end points of a wire's segments, in piece order.
    static std::vector<std::pair<CPoint, CPoint>> Segments(CWire* wire) {
        // Pieces of other kinds are left out, so the size of the result is the number of straight
        // segments.
        std::vector<std::pair<CPoint, CPoint>> out;
        for (CWirePiece* piece : wire->m_pieces) {
            if (auto* s = dynamic_cast<CWireSegment*>(piece)) {
                out.push_back(
                    {{s->m_pFirst->x, s->m_pFirst->y}, {s->m_pSecond->x, s->m_pSecond->y}});
            }
        }
        return out;
    }
};

// A half moves away from zero on both sides: 5 goes to 10 and -5 to -10, while 4 and -4 go to 0.
// The mirrored values catch a rounding that is right only for positive coordinates.
TEST(SnapToGrid, RoundsHalvesAwayFromZero) {
    const std::pair<int, int> cases[] = {{4, 0},   {5, 10},   {15, 20},  {-5, -10},  {-4, 0},
                                         {14, 10}, {26, 30},  {0, 0},    {-15, -20}, {-16, -20},
                                         {94, 90}, {95, 100}, {-94, -90}};
    for (auto [v, snapped] : cases) EXPECT_EQ(SnapToGrid(v), snapped) << v;
}

// Each axis snaps by itself: (14, 26) goes to (10, 30), and the halves in (15, 25) go up to (20,
// 30).
TEST_F(ViewTest, PlacementSnapsTheTopLeftCornerToTheGrid) {
    CComponent* a = Place(ID_INSERT_AND, {14, 26});
    EXPECT_EQ(a->GetPosition(), (CPoint{10, 30}));
    CComponent* b = Place(ID_INSERT_SWITCH, {15, 25});
    EXPECT_EQ(b->GetPosition(), (CPoint{20, 30}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetHistory()->CanUndo());
}

// The origin is added before snapping: device (14, 26) with origin (-30, 20) is logical (-16, 46),
// which snaps to (-20, 50).
TEST_F(ViewTest, PlacementFollowsThePannedOrigin) {
    view.ScrollTo({-30, 20});
    CComponent* a = Place(ID_INSERT_NOT, {14, 26});
    EXPECT_EQ(a->GetPosition(), (CPoint{-20, 50}));
}

TEST_F(ViewTest, ToolCommandsToggleAndShowChecked) {
    bool enabled = false, checked = false;
    view.OnCommand(ID_TOOL_WIRE);
    ASSERT_TRUE(view.OnUpdateCommand(ID_TOOL_WIRE, &enabled, &checked));
    EXPECT_TRUE(checked);
    // The same variables are passed again, so checked is still true from the wire tool and has to
    // be overwritten.
    view.OnUpdateCommand(ID_INSERT_AND, &enabled, &checked);
    EXPECT_FALSE(checked);
    view.OnCommand(ID_INSERT_AND);
    EXPECT_EQ(view.GetMode(), ID_INSERT_AND);
    // Choosing the active tool a second time leaves no tool, which is mode 0.
    view.OnCommand(ID_INSERT_AND);
    EXPECT_EQ(view.GetMode(), 0u);
}

// Both clicks land five units inside a gate's corner and without Shift, so the second click must
// drop the first gate.
TEST_F(ViewTest, ClickingAnotherComponentReplacesTheSelection) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CComponent* b = Place(ID_INSERT_OR, {200, 100});
    Click({105, 105});
    EXPECT_EQ(Selected(), std::vector<CComponent*>{a});
    Click({205, 105});
    EXPECT_EQ(Selected(), std::vector<CComponent*>{b});
}

TEST_F(ViewTest, ShiftClickTogglesMembershipAndKeepsTheRest) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CComponent* b = Place(ID_INSERT_OR, {200, 100});
    Click({105, 105});
    Click({205, 105}, MK_SHIFT);
    // The selection lists its parts in the order they were clicked.
    EXPECT_EQ(Selected(), (std::vector<CComponent*>{a, b}));
    Click({105, 105}, MK_SHIFT);
    EXPECT_EQ(Selected(), std::vector<CComponent*>{b});
    // A Shift press on empty space keeps the selection.
    Click({300, 250}, MK_SHIFT);
    EXPECT_EQ(Selected(), std::vector<CComponent*>{b});
    // Without Shift it drops it.
    Click({300, 250});
    EXPECT_EQ(view.GetSelection(), nullptr);
}

// The group lists components that the level owns. If dropping the group destroyed its children,
// the level would be left with dangling pointers, so the gate must still be there afterwards.
TEST_F(ViewTest, SelectionGroupListsWithoutOwning) {
    Place(ID_INSERT_AND, {100, 100});
    Click({105, 105});
    ASSERT_NE(view.GetSelection(), nullptr);
    EXPECT_TRUE(view.GetSelection()->m_bSharedChildren);
    EXPECT_EQ(view.GetSelection()->m_pFrame->id, "Selection");
    view.DropSelection();
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(ViewTest, RubberBandSelectsOnlyWhollyEnclosedBodies) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});  // 40 x 40 at (100,100)
    Place(ID_INSERT_OR, {200, 100});
    // The band from (90, 90) to (150, 150) encloses the body, which ends at (140, 140).
    Drag({90, 90}, {150, 150});
    EXPECT_EQ(Selected(), std::vector<CComponent*>{a});
    EXPECT_FALSE(window.captured);
    EXPECT_EQ(view.GetMode(), 0u);
    // Cutting through a body selects nothing and leaves no group.
    Click({350, 280});
    // This band ends at (120, 120), in the middle of the gate.
    Drag({90, 90}, {120, 120});
    EXPECT_EQ(view.GetSelection(), nullptr);
}

// The band is kept in normal order whatever the direction of the drag: from (10, 10) to (0, 5) it
// becomes (0, 5)-(10, 10).
TEST_F(ViewTest, RubberBandCapturesTheMouseWhileItRuns) {
    view.OnLButtonDown(0, {10, 10});
    EXPECT_EQ(view.GetDrag(), &view.GetTools().rubberBand);
    EXPECT_TRUE(window.captured);
    view.OnMouseMove(MK_LBUTTON, {50, 40});
    EXPECT_EQ(view.GetTools().rubberBand.GetBand(), (CRect{10, 10, 50, 40}));
    view.OnMouseMove(MK_LBUTTON, {0, 5});
    EXPECT_EQ(view.GetTools().rubberBand.GetBand(), (CRect{0, 5, 10, 10}));
}

// Two editors drag at the same time; each view's tools hold only that view's drag.
TEST_F(ViewTest, TwoViewsDragAtOnceEachWithItsOwnTools) {
    CMemorySettingsStore otherStore;
    CTavexDoc otherDoc(&otherStore);
    FakeViewWindow otherWindow(&otherDoc);
    CTavexView other(&otherWindow);
    other.OnInitialUpdate();

    // The messages of the two drags are interleaved. Drag state shared between views would let the
    // second press or move disturb the first band.
    view.OnLButtonDown(0, {10, 10});
    view.OnMouseMove(MK_LBUTTON, {50, 40});
    other.OnCommand(ID_TOOL_WIRE);
    other.OnLButtonDown(0, {100, 100});
    other.OnMouseMove(MK_LBUTTON, {160, 105});
    view.OnMouseMove(MK_LBUTTON, {60, 70});

    EXPECT_EQ(view.GetTools().rubberBand.GetBand(), (CRect{10, 10, 60, 70}));
    EXPECT_EQ(other.GetDrag(), &other.GetTools().wire);
    // The mouse is at (160, 105), but x moved further than y, so the wire stays on the height of
    // its start.
    EXPECT_EQ(other.GetTools().wire.GetEnd(), (CPoint{160, 100}));
    EXPECT_EQ(view.GetDrag(), &view.GetTools().rubberBand);
    // Ending the drag in the other view puts the wire into the other document, and the band in
    // this view goes on.
    other.OnLButtonUp(0, {160, 105});
    ASSERT_EQ(otherDoc.GetCurrentLevel()->m_children.size(), 1u);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(view.GetDrag(), &view.GetTools().rubberBand);
}

// The drag starts on empty ground. Shift keeps the selection at the press, and the move then
// shifts the gate by the drag's (20, 30).
TEST_F(ViewTest, ShiftDragFromEmptySpaceMovesTheSelection) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    Click({105, 105});
    Drag({300, 200}, {320, 230}, MK_SHIFT);
    EXPECT_EQ(a->GetPosition(), (CPoint{120, 130}));
}

// The mouse moves by (2, 1), which snaps to no step at all, so there is no move to record.
TEST_F(ViewTest, MoveByLessThanHalfAPitchRecordsNothing) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    Click({105, 105});
    std::size_t actions = doc.GetHistory()->GetActionCount();
    Drag({102, 102}, {104, 103});
    EXPECT_EQ(a->GetPosition(), (CPoint{100, 100}));
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
}

// Once a move has started, its end is recorded even when the parts are back where they began. This
// differs from a drag too short to start one, which adds no action.
TEST_F(ViewTest, MovingAwayAndBackRecordsAZeroMove) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    Click({105, 105});
    std::size_t actions = doc.GetHistory()->GetActionCount();
    view.OnLButtonDown(0, {105, 105});
    view.OnMouseMove(MK_LBUTTON, {135, 105});
    EXPECT_TRUE(view.GetTools().move.IsMoving());
    EXPECT_EQ(a->GetPosition(), (CPoint{130, 100}));
    view.OnMouseMove(MK_LBUTTON, {105, 105});
    view.OnLButtonUp(0, {105, 105});
    ASSERT_EQ(doc.GetHistory()->GetActionCount(), actions + 1);
    const CEditAction* move = doc.GetHistory()->GetCurrent();
    EXPECT_EQ(move->m_nKind, ACTION_MOVE_GROUP);
    EXPECT_EQ(move->m_nDx, 0);
    EXPECT_EQ(move->m_nDy, 0);
}

TEST_F(ViewTest, UndoOfAMoveTakesTheComponentBack) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    Click({105, 105});
    // The drag covers (51, 22), which snaps to a move by (50, 20).
    Drag({101, 101}, {152, 123});
    EXPECT_EQ(a->GetPosition(), (CPoint{150, 120}));
    doc.Undo();
    EXPECT_EQ(a->GetPosition(), (CPoint{100, 100}));
}

// The target of the drag is relative to its start, and so is the expected end of the wire. The end
// is ignored when no wire is expected.
struct WireDragCase {
    CPoint to;
    bool created;
    CPoint end;
};

// The end is snapped first and the longer axis then decides: (37, 12) becomes (40, 0), (3, 3)
// becomes nothing, and (-25, 26) becomes (-30, 30), a tie that runs vertically to (0, 30).
TEST_F(ViewTest, WireDragsFollowTheDominantAxis) {
    const WireDragCase cases[] = {
        {{37, 12}, true, {40, 0}},
        {{12, 37}, true, {0, 40}},
        {{3, 3}, false, {}},
        {{-25, 26}, true, {0, 30}},  // a tie after snapping runs vertically
    };
    view.ScrollTo({-200, -200});  // the drags start at logical (0,0), far from each other
    int offset = 0;
    for (const WireDragCase& c : cases) {
        // With the origin at (-200 + offset, -200), the device point (200, 200) is the logical
        // point (offset, 0).
        view.ScrollTo({-200 + offset, -200});
        std::size_t before = Children().size();
        view.OnCommand(ID_TOOL_WIRE);
        Drag({200, 200}, {200 + c.to.x, 200 + c.to.y});
        view.OnCommand(ID_TOOL_WIRE);
        ASSERT_EQ(Children().size(), before + (c.created ? 1 : 0)) << c.to.x << "," << c.to.y;
        // Nothing was added in this case, so the next one can start at the same place and the
        // offset stays.
        if (!c.created)
            continue;
        CWire* wire = WireAt(Children().size() - 1);
        auto segments = Segments(wire);
        ASSERT_EQ(segments.size(), 1u);
        CPoint start{offset, 0};
        CPoint end{offset + c.end.x, c.end.y};
        // The order of a segment's two ends is not part of what is tested, so either one is
        // accepted.
        EXPECT_TRUE(segments[0] == std::make_pair(start, end) ||
                    segments[0] == std::make_pair(end, start));
        // The next wire starts 500 units further right, out of reach of this one. If they touched,
        // the drag would extend the old wire and the child count would not rise.
        offset += 500;
    }
}

// Each drag adds one segment to the same wire. The last ends in the middle of the first segment
// without splitting it, so the count is 1 + 1 + 1 = 3.
TEST_F(ViewTest, WireFromAndToAnExistingWireExtendsIt) {
    view.OnCommand(ID_TOOL_WIRE);
    Drag({100, 100}, {200, 100});
    CWire* wire = WireAt(0);
    Drag({200, 100}, {200, 200});
    Drag({150, 50}, {150, 100});  // ends on the middle of the first segment
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_EQ(Segments(wire).size(), 3u);
}

// The connecting drag replaces both wires with a new one that holds their two segments and the new
// one between them.
TEST_F(ViewTest, WireBetweenTwoWiresJoinsThem) {
    view.OnCommand(ID_TOOL_WIRE);
    Drag({100, 100}, {200, 100});
    Drag({100, 200}, {200, 200});
    CWire* first = WireAt(0);
    CWire* second = WireAt(1);
    // Select one of them, to see that the selection forgets the replaced wires.
    view.OnCommand(ID_TOOL_WIRE);
    // Selects the first wire. The wire tool is off just for this click and is switched on again
    // for the connecting drag.
    Click({150, 100});
    view.OnCommand(ID_TOOL_WIRE);
    Drag({150, 100}, {150, 200});
    ASSERT_EQ(Children().size(), 1u);
    CWire* joined = WireAt(0);
    EXPECT_NE(joined, first);
    EXPECT_NE(joined, second);
    EXPECT_EQ(Segments(joined).size(), 3u);
    // The replaced wire is kept by the history, not destroyed, so that undo can bring it back.
    EXPECT_TRUE(doc.GetHistory()->IsParked(first));
    // A selection that still listed the first wire would point to a component that is no longer on
    // the level.
    EXPECT_TRUE(Selected().empty());
}

// The drag runs along the wire that is already there, so neither a second segment nor an action
// may appear.
TEST_F(ViewTest, WireWithBothEndsOnOneWireCreatesNothing) {
    view.OnCommand(ID_TOOL_WIRE);
    Drag({100, 100}, {200, 100});
    std::size_t actions = doc.GetHistory()->GetActionCount();
    Drag({120, 100}, {180, 100});
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
    EXPECT_EQ(Segments(WireAt(0)).size(), 1u);
}

// The drag starts exactly on the switch's output. The finished wire must have one input there,
// linked to that output.
TEST_F(ViewTest, WireEndingOnAPinIsConnectedByTheRebuild) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    CPoint out = sw->m_outputs.at(0)->GetConnectionPoint();
    view.OnCommand(ID_TOOL_WIRE);
    Drag({out.x, out.y}, {out.x + 50, out.y});
    // The switch is child 0, so the wire is child 1.
    CWire* wire = WireAt(1);
    ASSERT_EQ(wire->m_inputs.size(), 1u);
    EXPECT_EQ(wire->m_inputs[0]->m_pLink, sw->m_outputs[0]);
}

// The right click cancels the drag, and the release that still follows must not finish the wire.
TEST_F(ViewTest, RightClickDuringAWireDragReturnsToIdleAndClearsTheLine) {
    view.OnCommand(ID_TOOL_WIRE);
    view.OnLButtonDown(0, {100, 100});
    view.OnMouseMove(MK_LBUTTON, {160, 100});
    // Clears what the press and the move have invalidated, so that the check sees only the repaint
    // the right click asks for.
    window.invalidated.clear();
    view.OnRButtonDown(0, {160, 100});
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_FALSE(window.invalidated.empty());
    view.OnLButtonUp(0, {160, 100});
    EXPECT_TRUE(Children().empty());
}

TEST_F(ViewTest, WireToolShowsThePortAndWireCursors) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    view.OnCommand(ID_TOOL_WIRE);
    Drag({200, 200}, {300, 200});
    CPoint out = sw->m_outputs.at(0)->GetConnectionPoint();
    // Two units right of the port and three above it, which is still close enough to count as the
    // port.
    view.OnMouseMove(0, {out.x + 2, out.y - 3});
    EXPECT_EQ(window.LastCursor(), IDC_CURSOR_PORT);
    // One unit off the wire at height 200, and far from a port.
    view.OnMouseMove(0, {250, 201});
    EXPECT_EQ(window.LastCursor(), IDC_CURSOR_WIRE);
}

// A deleted component must leave the selection too, while the rest of the selection stays. The
// history parks it for undo.
TEST_F(ViewTest, DeleteToolRemovesTheComponentAndItsSelectionEntry) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CComponent* b = Place(ID_INSERT_OR, {200, 100});
    Click({105, 105});
    Click({205, 105}, MK_SHIFT);
    view.OnCommand(ID_TOOL_DELETE);
    Click({105, 105});
    EXPECT_EQ(Children(), std::vector<CComponent*>{b});
    EXPECT_EQ(Selected(), std::vector<CComponent*>{b});
    EXPECT_TRUE(doc.GetHistory()->IsParked(a));
    Click({10, 10});  // nothing there
    EXPECT_EQ(Children().size(), 1u);
}

// Negating a port changes the circuit, yet it neither enters the history nor marks the document as
// modified.
TEST_F(ViewTest, NegationToolReactsOnlyNearAPortAndRecordsNothing) {
    CComponent* g = Place(ID_INSERT_AND, {100, 100});
    // Placing the gate has set the flag, so it is cleared before the tool is used.
    doc.SetModifiedFlag(false);
    std::size_t actions = doc.GetHistory()->GetActionCount();
    CPoint out = g->m_outputs.at(0)->GetConnectionPoint();
    view.OnCommand(ID_TOOL_NEGATION);
    // Four units off the port on each axis is a hit, 20 units is a miss. The same click twice
    // negates the port and takes it back.
    Click({out.x + 4, out.y + 4});
    EXPECT_TRUE(g->m_outputs[0]->m_bNegated);
    Click({out.x + 4, out.y + 4});
    EXPECT_FALSE(g->m_outputs[0]->m_bNegated);
    Click({out.x + 20, out.y + 20});
    EXPECT_FALSE(g->m_outputs[0]->m_bNegated);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
}

TEST_F(ViewTest, RotateToolTurnsOnClickAndAgainOnDoubleClick) {
    CComponent* g = Place(ID_INSERT_AND, {100, 100});
    view.OnCommand(ID_TOOL_ROTATE);
    Click({105, 105});
    EXPECT_EQ(g->m_pFrame->rotation, 1);
    // The first press turns the gate from 1 to 2 and the double click message from 2 to 3.
    DoubleClick({105, 105});
    EXPECT_EQ(g->m_pFrame->rotation, 3);  // press, then the double click
}

// The origin moves against the mouse, so that the circuit follows the hand: a mouse path of (27,
// -14) gives (-27, 14), which snaps to (-30, 10).
TEST_F(ViewTest, PanningMovesTheOriginInGridSteps) {
    view.OnCommand(ID_TOOL_PAN);
    EXPECT_TRUE(view.OnSetCursor());
    EXPECT_EQ(window.LastCursor(), IDC_CURSOR_PAN);
    view.OnLButtonDown(0, {100, 100});
    EXPECT_EQ(view.GetDrag(), &view.GetTools().pan);
    EXPECT_EQ(window.LastCursor(), IDC_CURSOR_PANNING);
    EXPECT_TRUE(window.captured);
    bool enabled = false, checked = false;
    view.OnUpdateCommand(ID_TOOL_PAN, &enabled, &checked);
    EXPECT_TRUE(checked);
    // Three units are less than half a grid step, so the origin stays.
    view.OnMouseMove(MK_LBUTTON, {103, 100});
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, 0}));
    view.OnMouseMove(MK_LBUTTON, {127, 86});
    EXPECT_EQ(view.GetOrigin(), (CPoint{-30, 10}));
    view.OnLButtonUp(0, {127, 86});
    // The release ends the drag but not the tool, so another press would pan again.
    EXPECT_EQ(view.GetMode(), ID_TOOL_PAN);
    EXPECT_FALSE(window.captured);
}

// The first press of the double click starts and ends a pan. The double click then drops the tool,
// the cursor and the mouse capture together.
TEST_F(ViewTest, DoubleClickWithThePanToolSwitchesItOff) {
    view.OnCommand(ID_TOOL_PAN);
    DoubleClick({100, 100});
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_EQ(window.LastCursor(), IDC_ARROW);
    EXPECT_FALSE(window.captured);
}

// The double click message is the second press at the same place. It must not put a second LED on
// top of the first.
TEST_F(ViewTest, DoubleClickWithAPlacementToolPlacesOneComponent) {
    view.OnCommand(ID_INSERT_LED);
    DoubleClick({100, 100});
    EXPECT_EQ(Children().size(), 1u);
}

// The fake window answers no name until dialogAnswer is set, which stands for a cancelled dialog.
// The dialog is shown both times, but only the second changes the name.
TEST_F(ViewTest, DoubleClickOnAPinRenamesItUnlessCancelled) {
    CComponent* pin = Place(ID_INSERT_INPUT_PIN, {100, 100});
    pin->SetName("Out");
    DoubleClick({105, 105});
    EXPECT_EQ(window.dialogs, std::vector<std::string>{"pin"});
    EXPECT_EQ(pin->GetName(), "Out");
    window.dialogAnswer = "A";
    DoubleClick({105, 105});
    EXPECT_EQ(pin->GetName(), "A");
}

TEST_F(ViewTest, DoubleClickOnAnIcStepsInto) {
    // Pack a circuit with one input and one output pin, then open the IC it became.
    Place(ID_INSERT_INPUT_PIN, {100, 100});
    Place(ID_INSERT_OUTPUT_PIN, {200, 100});
    // Packing replaces the whole level by a single IC, so both pins move into it.
    view.OnCommand(ID_IC_PACK);
    ASSERT_EQ(Children().size(), 1u);
    auto* ic = static_cast<CComplexComponent*>(Children()[0]);
    CRect box = ic->GetRect();
    DoubleClick({box.left + 5, box.top + 5});
    EXPECT_EQ(doc.GetCurrentLevel(), ic);
    EXPECT_EQ(ic->GetStatus(), STATUS_VISIBLE);
    EXPECT_EQ(view.GetSelection(), nullptr);
    // Two placements and the packing came before, yet inside the IC there is nothing to undo.
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    view.OnCommand(ID_IC_LEAVE);
    EXPECT_EQ(doc.GetCurrentLevel(), ic->m_pParent);
}

TEST_F(ViewTest, SelectAllListsEveryComponentOfTheLevel) {
    Place(ID_INSERT_AND, {100, 100});
    Place(ID_INSERT_OR, {200, 100});
    view.OnCommand(ID_SELECT_ALL);
    EXPECT_EQ(Selected(), Children());
    // Selecting all builds a listing group as well, so dropping it must not take the level's
    // components along.
    EXPECT_TRUE(view.GetSelection()->m_bSharedChildren);
}

// ---- simulation ----

TEST_F(ViewTest, SimulationStartsTheTimerAndStopsOnToggleOrRightClick) {
    view.OnCommand(ID_SIMULATE);
    ASSERT_NE(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.timers.at(SIM_TIMER_ID), SIM_TIMER_PERIOD);
    view.OnCommand(ID_SIMULATE);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_TRUE(window.timers.empty());
    view.OnCommand(ID_SIMULATE);
    // In simulation mode a right click ends the run just as the command does: simulator, mode and
    // timer go together.
    view.OnRButtonDown(0, {10, 10});
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_TRUE(window.timers.empty());
}

// The simulator's life is separate from the active tool. The right click ends the wire tool alone,
// and the timer keeps the run going.
TEST_F(ViewTest, SimulatorKeepsRunningWhileAnotherToolIsChosen) {
    view.OnCommand(ID_SIMULATE);
    CSimulator* sim = view.GetSimulator();
    view.OnCommand(ID_TOOL_WIRE);
    view.OnRButtonDown(0, {10, 10});
    EXPECT_EQ(view.GetSimulator(), sim);
    EXPECT_EQ(window.timers.count(SIM_TIMER_ID), 1u);
    // Starts as true so that the check proves the view has written false.
    bool enabled = false, checked = true;
    view.OnUpdateCommand(ID_SIMULATE, &enabled, &checked);
    EXPECT_FALSE(checked);
    // Choosing simulate while one runs stops it, whatever tool is active, instead of
    // starting a second one; the next choice starts afresh.
    view.OnCommand(ID_SIMULATE);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.timers.count(SIM_TIMER_ID), 0u);
    EXPECT_EQ(view.GetMode(), 0u);
    view.OnCommand(ID_SIMULATE);
    EXPECT_EQ(view.GetMode(), ID_SIMULATE);
    // A new run begins at time 0 instead of going on from the stopped one.
    EXPECT_EQ(view.GetSimulator()->GetTime(), 0);
}

TEST_F(ViewTest, TimerRunsThirtySevenTicksAndRepaintsOnlyWhenSomethingArrived) {
    // Switch -> wire -> LED: the start evaluation schedules the switch's output.
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    Connect(sw, Place(ID_INSERT_LED, {200, 100}));
    view.OnCommand(ID_SIMULATE);
    // Starting the run may have repainted already, so the count begins here.
    window.fullRepaints = 0;
    view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(window.fullRepaints, 1);
    // The change has travelled to the LED within one message and left the queue empty, which sets
    // up the checks at rest that follow.
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), 0u);
    // At rest: time stands still and nothing is repainted.
    int time = view.GetSimulator()->GetTime();
    view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(window.fullRepaints, 1);
    EXPECT_EQ(view.GetSimulator()->GetTime(), time);
    // Other timers are not the simulation's.
    view.OnTimer(SIM_TIMER_ID + 1);
    EXPECT_EQ(view.GetSimulator()->GetTime(), time);
    // The first run ends here because the second half builds a longer circuit and starts a run of
    // its own.
    view.OnCommand(ID_SIMULATE);

    // Switch -> five inverters -> LED: far more than 37 ticks from end to end, so each
    // timer message runs exactly 37 of them while the change travels.
    CComponent* chainSwitch = Place(ID_INSERT_SWITCH, {100, 300});
    CComponent* from = chainSwitch;
    // Passes 0 to 4 place inverters from x = 200 to 600 and pass 5 places the LED at 700. Each
    // part is wired to the one before it.
    for (int i = 0; i <= 5; ++i) {
        CComponent* next = Place(i < 5 ? ID_INSERT_NOT : ID_INSERT_LED, {200 + 100 * i, 300});
        Connect(from, next);
        from = next;
    }
    CComponent* end = from;
    view.OnCommand(ID_SIMULATE);
    // Lets the changes from the start die down, so that the click below is the only cause of what
    // is measured.
    for (int i = 0; i < 10; ++i) view.OnTimer(SIM_TIMER_ID);
    const int settled = end->m_inputs.at(0)->GetLevel();
    Click({chainSwitch->GetRect().left + 2, chainSwitch->GetRect().top + 2});
    const int start = view.GetSimulator()->GetTime();
    view.OnTimer(SIM_TIMER_ID);
    // Events remain in the queue for the whole message, so time advances by the full count of
    // ticks.
    EXPECT_EQ(view.GetSimulator()->GetTime(), start + SIM_TICKS_PER_TIMER);
    EXPECT_GT(view.GetSimulator()->GetPendingCount(), 0u);
    // The change is still under way, so the LED must show its old level.
    EXPECT_EQ(end->m_inputs.at(0)->GetLevel(), settled);
    int messages = 1;
    // Runs until the queue is empty; the bound stops a circuit that never comes to rest.
    while (view.GetSimulator()->GetPendingCount() > 0 && messages < 10) {
        view.OnTimer(SIM_TIMER_ID);
        ++messages;
    }
    EXPECT_GE(messages, 2);
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), 0u);
    // Whatever the switch and the inverters make of the resting level, toggling the switch must
    // flip the LED.
    EXPECT_EQ(end->m_inputs.at(0)->GetLevel(), InvertLevel(settled));
    view.OnCommand(ID_SIMULATE);
}

TEST_F(ViewTest, ClickingASwitchWhileSimulatingTogglesAndPropagates) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    view.OnCommand(ID_SIMULATE);
    // The clicked switch has no wire, so the queue must hold as many events after the click as
    // before it.
    std::size_t pending = view.GetSimulator()->GetPendingCount();
    int before = static_cast<CIoDevice*>(sw)->m_nState;
    CRect body = sw->GetRect();
    Click({body.left + 2, body.top + 2});
    EXPECT_NE(static_cast<CIoDevice*>(sw)->m_nState, before);
    EXPECT_EQ(view.GetMode(), ID_SIMULATE);
    // Without a receiver nothing is scheduled, but the switch was evaluated.
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), pending);
}

TEST_F(ViewTest, AClickWhileSimulatingLetsASelectionGoWhereverItLands) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {200, 100});
    const CPoint out = sw->m_outputs[0]->GetConnectionPoint();
    const CPoint in = led->m_inputs[0]->GetConnectionPoint();
    view.OnCommand(ID_TOOL_WIRE);
    Drag(out, {in.x, out.y});
    view.OnCommand(ID_TOOL_WIRE);
    CComponent* wire = Children().back();
    ASSERT_EQ(wire->GetKind(), ComponentKind::WIRE);
    // The four places cover a miss, a wire, a port and a body that reacts to clicks. In all of
    // them the selection must go and the run must continue.
    const struct {
        const char* where;
        CPoint point;
    } clicks[] = {
        {"empty ground", {400, 300}},
        {"the wire", {(out.x + in.x) / 2, out.y}},
        {"the switch's pin", out},
        {"the switch", {sw->GetRect().left + 2, sw->GetRect().top + 2}},
    };
    for (const auto& click : clicks) {
        view.DropSelection();
        // This point is halfway between the two ports, on the wire.
        Click({(out.x + in.x) / 2, out.y});  // selects the wire while no tool runs
        ASSERT_NE(view.GetSelection(), nullptr) << click.where;
        ASSERT_TRUE(view.GetSelection()->HasChild(wire)) << click.where;
        view.OnCommand(ID_SIMULATE);
        Click(click.point);
        EXPECT_EQ(view.GetSelection(), nullptr) << click.where;
        EXPECT_EQ(view.GetMode(), ID_SIMULATE) << click.where;
        view.OnCommand(ID_SIMULATE);
    }
}

// A clock keeps its next event in the queue. If a click evaluated it again, there would be a
// second event and the clock would run on two schedules.
TEST_F(ViewTest, ClickingAClockWhileSimulatingDoesNotDoubleItsSchedule) {
    CComponent* clock = Place(ID_INSERT_CLOCK, {100, 100});
    view.OnCommand(ID_SIMULATE);
    std::size_t pending = view.GetSimulator()->GetPendingCount();
    CRect body = clock->GetRect();
    Click({body.left + 2, body.top + 2});
    view.OnLButtonDblClk(0, {body.left + 2, body.top + 2});
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), pending);
}

// The clock keeps an event pending, so time can advance with each move. Two ticks are too few for
// a delivery, so nothing is repainted.
TEST_F(ViewTest, EveryMouseMoveWhileSimulatingRunsOneTick) {
    Place(ID_INSERT_CLOCK, {100, 100});
    view.OnCommand(ID_SIMULATE);
    int time = view.GetSimulator()->GetTime();
    window.fullRepaints = 0;
    view.OnMouseMove(0, {10, 10});
    view.OnMouseMove(0, {11, 10});
    EXPECT_EQ(view.GetSimulator()->GetTime(), time + 2);
    EXPECT_EQ(window.fullRepaints, 0);
}

TEST_F(ViewTest, DiscardedRedoBranchTakesItsEventsAlong) {
    Place(ID_INSERT_CLOCK, {100, 100});
    view.OnCommand(ID_SIMULATE);
    // Makes sure there are events to remove, as the later check for zero would prove nothing
    // otherwise.
    ASSERT_GT(view.GetSimulator()->GetPendingCount(), 0u);
    // Choosing another tool leaves the simulation mode while the simulator goes on, so the circuit
    // is edited during a run.
    view.OnCommand(ID_TOOL_WIRE);
    doc.Undo();                        // the clock is parked, its events still pending
    Place(ID_INSERT_AND, {200, 200});  // discards the clock for good
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), 0u);
    const int time = view.GetSimulator()->GetTime();
    // A late delivery would go to a destroyed component. The count must not rise during the twenty
    // timer messages below.
    const std::uint64_t delivered = view.GetSimulator()->GetDeliveredCount();
    window.fullRepaints = 0;
    for (int i = 0; i < 20; ++i) view.OnTimer(SIM_TIMER_ID);
    // No event of the destroyed clock came back: nothing was delivered, time stood still,
    // and the level holds the gate alone with nothing left to redo.
    EXPECT_EQ(view.GetSimulator()->GetDeliveredCount(), delivered);
    EXPECT_EQ(view.GetSimulator()->GetTime(), time);
    EXPECT_EQ(view.GetSimulator()->GetPendingCount(), 0u);
    EXPECT_EQ(window.fullRepaints, 0);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->GetCommandId(), ID_INSERT_AND);
    EXPECT_FALSE(doc.GetHistory()->CanRedo());
}

// ---- keys, scrolling, levels, names ----

TEST_F(ViewTest, EscapeEndsToolsAndDragsLikeARightClick) {
    // The cases run one after the other on the same view, so each Escape must also leave it idle
    // for the next case.
    struct Case {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"placement tool", [&] { view.OnCommand(ID_INSERT_AND); }},
        {"wire drag",
         [&] {
             view.OnCommand(ID_TOOL_WIRE);
             view.OnLButtonDown(0, {100, 100});
             view.OnMouseMove(MK_LBUTTON, {160, 100});
         }},
        {"rubber band",
         [&] {
             view.OnLButtonDown(0, {10, 10});
             view.OnMouseMove(MK_LBUTTON, {60, 50});
         }},
        {"panning",
         [&] {
             view.OnCommand(ID_TOOL_PAN);
             view.OnLButtonDown(0, {100, 100});
         }},
        {"simulation", [&] { view.OnCommand(ID_SIMULATE); }},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to a failure inside the loop.
        SCOPED_TRACE(c.name);
        c.start();
        EXPECT_TRUE(view.OnKeyDown(VK_ESCAPE, 0));
        EXPECT_EQ(view.GetMode(), 0u);
        EXPECT_FALSE(window.captured);
        // In the cases without a simulation these two checks hold anyway; they matter for the last
        // case.
        EXPECT_EQ(view.GetSimulator(), nullptr);
        EXPECT_EQ(window.timers.count(SIM_TIMER_ID), 0u);
        // The release that follows creates nothing.
        view.OnLButtonUp(0, {160, 100});
        EXPECT_TRUE(Children().empty());
    }
}

// Escape ends the active tool. With the wire tool chosen over a running simulation, that is the
// wire tool, and the run and its timer stay.
TEST_F(ViewTest, EscapeOutsideTheSimulationLeavesARunningSimulatorAlone) {
    view.OnCommand(ID_SIMULATE);
    view.OnCommand(ID_TOOL_WIRE);
    view.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_NE(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.timers.count(SIM_TIMER_ID), 1u);
}

// The five presses add up to (0, -10). They are merged into one action, so a single undo returns
// to (100, 100) and a single redo goes to (100, 90).
TEST_F(ViewTest, ArrowKeysMoveTheSelectionOneGridStepAndARunIsOneUndoableMove) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    Click({gate->GetRect().left + 2, gate->GetRect().top + 2});
    ASSERT_EQ(Selected(), std::vector<CComponent*>{gate});
    const std::size_t before = doc.GetHistory()->GetActionCount();
    const struct {
        unsigned key;
        CPoint at;
    } presses[] = {{VK_RIGHT, {110, 100}},
                   {VK_DOWN, {110, 110}},
                   {VK_LEFT, {100, 110}},
                   {VK_UP, {100, 100}},
                   {VK_UP, {100, 90}}};
    for (const auto& press : presses) {
        EXPECT_TRUE(view.OnKeyDown(press.key, 0));
        EXPECT_EQ(gate->GetPosition(), press.at) << press.key;
    }
    // With a selection the arrow keys must move the parts and not scroll the view as well.
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, 0}));
    // The presses in a row are one step of the history.
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), before + 1);
    EXPECT_EQ(doc.GetHistory()->GetCurrent()->m_nKind, ACTION_MOVE_GROUP);
    doc.Undo();
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    doc.Redo();
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 90}));
}

TEST_F(ViewTest, WithoutASelectionArrowAndPageKeysScroll) {
    // A page is the height of the client area, so the expected origins follow the fake window's
    // size.
    const CRect client = window.GetClientRect();
    const struct {
        unsigned key;
        CPoint origin;
    } presses[] = {{VK_RIGHT, {ARROW_SCROLL, 0}},
                   {VK_DOWN, {ARROW_SCROLL, ARROW_SCROLL}},
                   {VK_NEXT, {ARROW_SCROLL, ARROW_SCROLL + client.Height()}},
                   {VK_PRIOR, {ARROW_SCROLL, ARROW_SCROLL}},
                   {VK_LEFT, {0, ARROW_SCROLL}},
                   {VK_UP, {0, 0}}};
    for (const auto& press : presses) {
        EXPECT_TRUE(view.OnKeyDown(press.key, 0));
        EXPECT_EQ(view.GetOrigin(), press.origin) << press.key;
    }
    // Scrolling is no edit and leaves nothing to undo.
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    // At 200 % a page is half as many logical units.
    view.SetZoom(200, {0, 0});
    view.OnKeyDown(VK_NEXT, 0);
    // The keys above have brought the origin back to (0, 0), so this is the distance of one page
    // alone.
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, client.Height() / 2}));
    // A key the view has no use for is reported as not handled.
    EXPECT_FALSE(view.OnKeyDown('A', 0));
}

TEST_F(ViewTest, ZoomedClicksAndRubberBandWorkInCircuitUnits) {
    view.SetZoom(400, {0, 0});
    // Device (400, 400) is logical (100, 100): the gate's corner lands there.
    CComponent* gate = Place(ID_INSERT_AND, {400, 400});
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    // At 25 % a device unit covers four logical units, so 20 becomes 80 and 60 becomes 240, around
    // the 40 x 40 gate at (100, 100).
    view.SetZoom(25, {0, 0});
    // The rubber band from device (20, 20) to (60, 60) is logical (80, 80)-(240, 240).
    Drag({20, 20}, {60, 60});
    EXPECT_EQ(Selected(), std::vector<CComponent*>{gate});
}

// The IC is entered twice. The first visit starts at (0, 0); the second finds the position set
// during the first, and leaving restores that of the outer level.
TEST_F(ViewTest, EachLevelKeepsItsOwnScrollPosition) {
    Place(ID_INSERT_INPUT_PIN, {100, 100});
    Place(ID_INSERT_OUTPUT_PIN, {200, 100});
    view.OnCommand(ID_IC_PACK);
    auto* ic = static_cast<CComplexComponent*>(Children()[0]);
    view.ScrollTo({-40, 30});
    // Converted while the outer origin is (-40, 30). The second double click reuses the point and
    // hits the IC only if leaving has restored that origin.
    const CPoint device = view.ToDevice({ic->GetRect().left + 5, ic->GetRect().top + 5});
    DoubleClick(device);
    ASSERT_EQ(doc.GetCurrentLevel(), ic);
    EXPECT_EQ(view.GetOrigin(), (CPoint{0, 0}));
    view.ScrollTo({70, 0});
    view.OnCommand(ID_IC_LEAVE);
    EXPECT_EQ(view.GetOrigin(), (CPoint{-40, 30}));
    DoubleClick(device);
    EXPECT_EQ(view.GetOrigin(), (CPoint{70, 0}));
}

TEST_F(ViewTest, WiresShowTheirLevelsAfterLeavingAnIc) {
    // An IC to enter and leave, and beside it switch -> wire -> LED.
    Place(ID_INSERT_INPUT_PIN, {100, 100});
    Place(ID_INSERT_OUTPUT_PIN, {200, 100});
    view.OnCommand(ID_IC_PACK);
    auto* ic = static_cast<CComplexComponent*>(Children()[0]);
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 300});
    Connect(sw, Place(ID_INSERT_LED, {200, 300}));
    // The IC is child 0, the switch 1, the LED 2 and the wire 3.
    CWire* wire = WireAt(3);
    ASSERT_NE(wire, nullptr);
    view.OnCommand(ID_SIMULATE);
    CRect body = sw->GetRect();
    Click({body.left + 2, body.top + 2});
    for (int i = 0; i < 5; ++i) view.OnTimer(SIM_TIMER_ID);
    ASSERT_EQ(wire->GetLastLevel(), LEVEL_HIGH);
    // The run is stopped before the IC is entered, so no further event could set the wire's level
    // again after the return.
    view.OnCommand(ID_SIMULATE);

    DoubleClick({ic->GetRect().left + 5, ic->GetRect().top + 5});
    ASSERT_EQ(doc.GetCurrentLevel(), ic);
    view.OnCommand(ID_IC_LEAVE);
    // Entering and leaving the IC must not reset the level the wire last showed.
    EXPECT_EQ(wire->m_nLastLevel, LEVEL_HIGH);
}

// For each kind of device the name is first cancelled, then set, undone and redone, and at last
// set to the same text again.
TEST_F(ViewTest, DoubleClickNamesDevicesThroughTheHistory) {
    const unsigned named[] = {ID_INSERT_SWITCH, ID_INSERT_LED, ID_INSERT_SEVEN_SEGMENT,
                              ID_INSERT_NUMBER_DISPLAY};
    // Each device is placed 100 units right of the one before, so that a double click hits just
    // the one under test.
    int x = 100;
    for (unsigned tool : named) {
        SCOPED_TRACE(tool);
        CComponent* device = Place(tool, {x, 100});
        x += 100;
        const std::string old = device->GetName();
        const CPoint inside{device->GetRect().left + 2, device->GetRect().top + 2};
        window.dialogs.clear();
        // Takes back the answer of the previous pass, so that the first dialog for this device is
        // cancelled.
        window.dialogAnswer.reset();
        DoubleClick(inside);
        EXPECT_EQ(window.dialogs, std::vector<std::string>{"name"});
        EXPECT_EQ(device->GetName(), old);
        const std::size_t actions = doc.GetHistory()->GetActionCount();
        window.dialogAnswer = "Takt A";
        DoubleClick(inside);
        EXPECT_EQ(device->GetName(), "Takt A");
        EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions + 1);
        doc.Undo();
        EXPECT_EQ(device->GetName(), old);
        doc.Redo();
        EXPECT_EQ(device->GetName(), "Takt A");
        // The same name again records nothing.
        DoubleClick(inside);
        // The count still includes the one rename, as undo and redo move through the history
        // without adding to it.
        EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions + 1);
    }
}

// A clock opens its own dialog and takes the name from a separate answer of the fake window, but
// the change can be undone like that of other devices.
TEST_F(ViewTest, TheClockDialogNamesTheClockThroughTheHistory) {
    CComponent* clock = Place(ID_INSERT_CLOCK, {100, 100});
    const std::string old = clock->GetName();
    const CPoint inside{clock->GetRect().left + 2, clock->GetRect().top + 2};
    DoubleClick(inside);
    EXPECT_EQ(window.dialogs, std::vector<std::string>{"clock"});
    EXPECT_EQ(clock->GetName(), old);
    window.clockNameAnswer = "T1";
    DoubleClick(inside);
    EXPECT_EQ(clock->GetName(), "T1");
    doc.Undo();
    EXPECT_EQ(clock->GetName(), old);
}

TEST_F(ViewTest, TheSimulationPaneFollowsTheSimulatorNotTheTool) {
    // Asks for the state of the pane and returns whether it is lit. Checked starts as true to show
    // that the view clears it.
    const auto paneShown = [&] {
        bool enabled = false, checked = true;
        EXPECT_TRUE(view.OnUpdateCommand(ID_INDICATOR_SIMULATION, &enabled, &checked));
        EXPECT_FALSE(checked);
        return enabled;
    };
    EXPECT_FALSE(paneShown());
    view.OnCommand(ID_SIMULATE);
    EXPECT_TRUE(paneShown());
    view.OnCommand(ID_INSERT_AND);
    EXPECT_TRUE(paneShown());
    // The run stops although the gate tool is active, and that tool stays chosen.
    view.OnCommand(ID_SIMULATE);
    EXPECT_FALSE(paneShown());
    EXPECT_EQ(view.GetMode(), ID_INSERT_AND);
}

// ---- painting ----

// Records pixels and shapes; the off-screen surface hands out a second recorder.
class RecordingDC : public CDC {
public:
    explicit RecordingDC(CRect clip) : clip(clip) {}
    // The selecting and setting calls return the previous value, as GDI does, because drawing code
    // uses it to restore the state afterwards.
    CPen SelectPen(const CPen& p) override { return std::exchange(pen, p); }
    CBrush SelectBrush(const CBrush& b) override { return std::exchange(brush, b); }
    CFont SelectFont(const CFont& f) override { return std::exchange(font, f); }
    int SetTextAlign(int a) override { return std::exchange(align, a); }
    int SetBkMode(int m) override { return std::exchange(bk, m); }
    COLORREF SetTextColor(COLORREF c) override { return std::exchange(text, c); }
    int SetROP2(int r) override { return std::exchange(rop, r); }
    // Keeps the raster mode in force at the time of the call, so a test can tell inverted drag
    // feedback from ordinary drawing.
    void Rectangle(int l, int t, int r, int b) override { rects.push_back({{l, t, r, b}, rop}); }
    void Ellipse(int, int, int, int) override {}
    void Polygon(const CPoint*, int) override {}
    void MoveTo(int x, int y) override { current = {x, y}; }
    void LineTo(int x, int y) override {
        // The line is stored with its start, and its end becomes the next start, so a chain of
        // LineTo calls gives connected lines.
        lines.push_back({current, {x, y}, rop, pen.color});
        current = {x, y};
    }
    void DrawEdgeRaisedInner(const CRect&) override {}
    void FillSolidRect(const CRect& r, COLORREF c) override { fills.push_back({r, c}); }
    void SetPixel(int x, int y, COLORREF c) override { pixels.push_back({x, y, c}); }
    void TextOut(int, int, const std::string&) override {}
    void DrawTextCentered(const CRect&, const std::string&) override {}
    // A fixed 6 x 12 units for each character keeps the layout the same on machines with different
    // fonts.
    CSize GetTextExtent(const std::string& s) override {
        return {static_cast<int>(s.size()) * 6, 12};
    }
    CRect GetClipBox() const override { return clip; }

    struct Pixel {
        int x, y;
        COLORREF color;
    };
    struct Shape {
        CRect rect;
        int rop;
    };
    struct Line {
        CPoint from, to;
        int rop;
        COLORREF color = COLOR_BLACK;
    };
    CRect clip;
    CPen pen;
    CBrush brush;
    CFont font;
    int align = 0, bk = 0, rop = ROP_COPY;
    COLORREF text = 0;
    CPoint current;
    std::vector<Pixel> pixels;
    std::vector<Shape> rects;
    std::vector<Line> lines;
    std::vector<std::pair<CRect, COLORREF>> fills;
};

class RecordingSurface : public COffscreenSurface {
public:
    // Each Begin replaces the recorder of the previous one. The surface owns it, so the pointer is
    // good until the next Begin or the surface's end.
    CDC* Begin(const CRect& area) override {
        memory = std::make_unique<RecordingDC>(area);
        return memory.get();
    }
    void End() override { ended = true; }
    std::unique_ptr<RecordingDC> memory;
    bool ended = false;
};

class ViewPaintTest : public ViewTest {
protected:
    // Draws the view once on new recorders and returns the off-screen one. The reference is valid
    // only until the next call, which resets the surface and destroys that recorder.
    RecordingDC& Paint(CRect clip) {
        target = std::make_unique<RecordingDC>(clip);
        surface = RecordingSurface{};
        view.OnDraw(target.get(), &surface);
        return *surface.memory;
    }
    std::unique_ptr<RecordingDC> target;
    RecordingSurface surface;
};

// The fill with white comes first, as it would cover whatever was drawn before it. The view must
// also leave the recorder with a black pen and a white brush.
TEST_F(ViewPaintTest, OffscreenBitmapCoversTheClipBoxAndStartsWhite) {
    RecordingDC& dc = Paint({0, 0, 95, 42});
    EXPECT_TRUE(surface.ended);
    EXPECT_EQ(dc.clip, (CRect{0, 0, 95, 42}));
    ASSERT_FALSE(dc.fills.empty());
    EXPECT_EQ(dc.fills[0], std::make_pair(CRect{0, 0, 95, 42}, COLOR_WHITE));
    EXPECT_EQ(dc.pen, CPen{COLOR_BLACK});
    EXPECT_EQ(dc.brush, CBrush{COLOR_WHITE});
}

TEST_F(ViewPaintTest, GridDotsSitOnEveryTenthLogicalPixel) {
    view.OnCommand(ID_VIEW_GRID);
    RecordingDC& dc = Paint({0, 0, 95, 42});
    std::vector<std::pair<int, int>> dots;
    for (auto& p : dc.pixels) {
        EXPECT_EQ(p.color, COLOR_GREY);
        dots.push_back({p.x, p.y});
    }
    // In a box of 95 x 42 the dots have x from 0 to 90, ten columns, and y from 0 to 40, five
    // rows.
    ASSERT_EQ(dots.size(), 10u * 5u);
    EXPECT_EQ(dots.front(), std::make_pair(0, 0));
    EXPECT_EQ(dots.back(), std::make_pair(90, 40));
    // The grid command toggles too, so the next painting must have no dots.
    view.OnCommand(ID_VIEW_GRID);
    EXPECT_TRUE(Paint({0, 0, 95, 42}).pixels.empty());
}

TEST_F(ViewPaintTest, GridFollowsAPannedOrigin) {
    view.OnCommand(ID_VIEW_GRID);
    // Origin (-30, 20): the logical clip box of a 40 x 15 client area is (-30,20)-(10,35).
    RecordingDC& dc = Paint({-30, 20, 10, 35});
    std::vector<std::pair<int, int>> dots;
    for (auto& p : dc.pixels) dots.push_back({p.x, p.y});
    // The dots sit on multiples of ten in the circuit and go row by row. The right edge at x = 10
    // is not part of the box, so the last column is 0.
    EXPECT_EQ(
        dots,
        (std::vector<std::pair<int, int>>{
            {-30, 20}, {-20, 20}, {-10, 20}, {0, 20}, {-30, 30}, {-20, 30}, {-10, 30}, {0, 30}}));
}

// Both gates are selected, so the far one would add handles as well if it were drawn.
TEST_F(ViewPaintTest, OnlyComponentsMeetingTheAreaAreDrawn) {
    Place(ID_INSERT_AND, {100, 100});
    Place(ID_INSERT_AND, {1000, 1000});
    Click({105, 105});
    Click({1005, 1005}, MK_SHIFT);
    RecordingDC& dc = Paint({0, 0, 300, 300});
    // Handles are 7 x 7 squares; nothing of the far gate is drawn.
    int handles = 0, nearShapes = 0;
    for (auto& s : dc.rects) {
        EXPECT_LT(s.rect.left, 300);
        // Handles are recognised by their width of seven; other rectangles count as the near
        // gate's body.
        if (s.rect.Width() == 7) {
            ++handles;
        } else {
            ++nearShapes;
        }
    }
    EXPECT_GT(nearShapes, 0);
    // These are the handles of the near gate alone; the far one's would double the number.
    EXPECT_EQ(handles, 8);
}

TEST_F(ViewPaintTest, DragFeedbackIsPaintedLastInInvertingMode) {
    view.OnCommand(ID_TOOL_WIRE);
    view.OnLButtonDown(0, {100, 100});
    view.OnMouseMove(MK_LBUTTON, {160, 104});
    RecordingDC& wire = Paint({0, 0, 300, 300});
    ASSERT_FALSE(wire.lines.empty());
    // The feedback is the last line, so it lies over the circuit. The mouse height 104 is brought
    // back to 100, since the wire runs along x.
    EXPECT_EQ(wire.lines.back().from, (CPoint{100, 100}));
    EXPECT_EQ(wire.lines.back().to, (CPoint{160, 100}));
    EXPECT_EQ(wire.lines.back().rop, ROP_NOT);
    // The mode has to be set back after the feedback, or later drawing on the same surface would
    // invert too.
    EXPECT_EQ(wire.rop, ROP_COPY);
    view.OnRButtonDown(0, {160, 104});
    // The right click has ended the drag, so no feedback may remain. The reference from the first
    // painting is no longer valid from here on.
    EXPECT_TRUE(Paint({0, 0, 300, 300}).lines.empty());

    view.ScrollTo({-20, 0});
    view.OnLButtonDown(0, {10, 10});
    view.OnMouseMove(MK_LBUTTON, {50, 40});
    RecordingDC& band = Paint({-20, 0, 280, 300});
    ASSERT_FALSE(band.rects.empty());
    // The band is drawn in circuit units and not snapped: with the origin at (-20, 0), the device
    // points (10, 10) and (50, 40) are (-10, 10) and (30, 40).
    EXPECT_EQ(band.rects.back().rect, (CRect{-10, 10, 30, 40}));
    EXPECT_EQ(band.rects.back().rop, ROP_NOT);
}

}  // namespace

// The preview lives in the placement tool and not in the level. The test follows it through its
// ends: before the first move, after a click, when the mouse leaves and when the tool is dropped.
TEST_F(ViewPaintTest, AChosenPartFollowsTheMouseAsAFaintPreviewBeforeTheClick) {
    view.OnCommand(ID_INSERT_AND);
    EXPECT_EQ(view.GetTools().place.GetPreview(), nullptr) << "not before the mouse is seen";
    view.OnMouseMove(0, {104, 106});
    const CComponent* preview = view.GetTools().place.GetPreview();
    ASSERT_NE(preview, nullptr);
    // The preview snaps like a placed part, (104, 106) to (100, 110), so it shows where the click
    // will put it.
    EXPECT_EQ(preview->GetPosition(), (CPoint{100, 110}));
    EXPECT_TRUE(Children().empty()) << "a preview is not part of the circuit";
    // Drawn in light colours only: nothing black, the outline two thirds towards white.
    RecordingDC& dc = Paint({0, 0, 300, 300});
    ASSERT_FALSE(dc.rects.empty());
    EXPECT_EQ(dc.pen, CPen{COLOR_BLACK}) << "the view's pen is restored";
    ASSERT_FALSE(dc.lines.empty());
    for (const auto& line : dc.lines) {
        // Black moved two thirds towards white gives 255 * 2 / 3 = 170 in each channel, the
        // darkest value a faint colour can have.
        EXPECT_GE(GetRValue(line.color), 170);
        EXPECT_GE(GetGValue(line.color), 170);
        EXPECT_GE(GetBValue(line.color), 170);
    }
    view.OnMouseMove(0, {155, 106});
    EXPECT_EQ(view.GetTools().place.GetPreview()->GetPosition(), (CPoint{160, 110}));

    // The click places the part there; the preview waits for the next move.
    Click({155, 106});
    ASSERT_EQ(Children().size(), 1u);
    // The part must land exactly where the preview stood.
    EXPECT_EQ(Children()[0]->GetPosition(), (CPoint{160, 110}));
    EXPECT_EQ(view.GetTools().place.GetPreview(), nullptr);
    view.OnMouseMove(0, {200, 106});
    EXPECT_NE(view.GetTools().place.GetPreview(), nullptr);
    view.OnMouseLeave();
    EXPECT_EQ(view.GetTools().place.GetPreview(), nullptr) << "the mouse left the window";
    view.OnMouseMove(0, {200, 106});
    view.OnCommand(ID_INSERT_AND);  // the tool off
    EXPECT_EQ(view.GetTools().place.GetPreview(), nullptr);
}

// Each channel goes two thirds of the way to 255: red (255, 0, 0) becomes (255, 170, 170) and
// white stays as it is.
TEST(FaintDC, DrawsEveryColourLightAndGivesTheCallersTheirOwnBack) {
    EXPECT_EQ(CFaintDC::Faint(COLOR_BLACK), RGB(170, 170, 170));
    EXPECT_EQ(CFaintDC::Faint(COLOR_RED), RGB(255, 170, 170));
    EXPECT_EQ(CFaintDC::Faint(COLOR_WHITE), COLOR_WHITE);
    RecordingDC target({0, 0, 10, 10});
    {
        // The inner block ends the wrapper's life, and the pen of the wrapped target must then be
        // back.
        CFaintDC faint(&target);
        EXPECT_EQ(target.pen, CPen{CFaintDC::Faint(COLOR_BLACK)});
        const CPen old = faint.SelectPen(CPen{COLOR_RED});
        // The caller gets the black it knows and not the faint grey in the target. Otherwise,
        // selecting the old pen again would lighten it a second time.
        EXPECT_EQ(old, CPen{COLOR_BLACK});
        EXPECT_EQ(target.pen, CPen{RGB(255, 170, 170)});
        faint.SetPixel(1, 1, COLOR_BLACK);
        EXPECT_EQ(target.pixels.back().color, RGB(170, 170, 170));
    }
    EXPECT_EQ(target.pen, CPen{COLOR_BLACK});
}

namespace {

TEST_F(ViewTest, ACounterOnAClockCountsItsRisingEdgesInTheRunningSimulation) {
    CComponent* clock = Place(ID_INSERT_CLOCK, {100, 100});
    CComponent* counter = Place(ID_INSERT_LIBRARY_FIRST + LIB_COUNTER, {300, 60});
    CLibrarySettings four;
    four.width = 4;
    // The new width goes through the document's change function because it alters the counter's
    // ports. The port positions are read only after it.
    doc.Change(CHANGE_PORTS, [&] { static_cast<CLibraryDevice*>(counter)->SetSettings(four); });
    const CPoint out = clock->m_outputs.at(0)->GetConnectionPoint();
    const CPoint in = counter->m_inputs.at(3)->GetConnectionPoint();  // ">"
    view.OnCommand(ID_TOOL_WIRE);
    Drag(out, {in.x, out.y});
    if (in.y != out.y)
        Drag({in.x, out.y}, in);
    view.OnCommand(ID_TOOL_WIRE);
    // Stops here if the drags missed the port, as the count would otherwise fail later for a less
    // obvious reason.
    ASSERT_NE(counter->m_inputs.at(3)->m_pLink, nullptr) << "the clock is wired";
    view.OnCommand(ID_SIMULATE);
    // Each timer message runs fewer ticks than a phase of the clock, so no edge goes unseen.
    int edges = 0;
    int last = LEVEL_LOW;
    // Ends after the third edge; the bound of 200 messages stops the test if the clock doesn't
    // run.
    for (int i = 0; i < 200 && edges < 3; ++i) {
        view.OnTimer(SIM_TIMER_ID);
        const int level = clock->m_outputs.at(0)->m_nLevel;
        // A rising edge is low at the previous message and high at this one; the other
        // combinations add nothing.
        edges += last == LEVEL_LOW && level == LEVEL_HIGH ? 1 : 0;
        last = level;
    }
    view.OnTimer(SIM_TIMER_ID);  // the count arrives within the high phase
    EXPECT_EQ(edges, 3);
    // Three edges give the value 3 on an output four bits wide.
    EXPECT_EQ(counter->m_outputs.at(0)->GetBus(), BusOfBits(3, 4));
    view.OnCommand(ID_SIMULATE);
}

TEST_F(ViewTest, APushButtonIsHeldWhileTheMouseIsDownAndLetGoWhereverItComesUp) {
    CComponent* button = Place(ID_INSERT_LIBRARY_FIRST + LIB_BUTTON, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {300, 100});
    const CPoint out = button->m_outputs.at(0)->GetConnectionPoint();
    const CPoint in = led->m_inputs.at(0)->GetConnectionPoint();
    view.OnCommand(ID_TOOL_WIRE);
    Drag(out, {in.x, out.y});
    if (in.y != out.y)
        Drag({in.x, out.y}, in);
    view.OnCommand(ID_TOOL_WIRE);
    view.OnCommand(ID_SIMULATE);
    // Five timer messages, enough for a change to get from the button over the wire to the LED.
    const auto settle = [this] {
        for (int i = 0; i < 5; ++i) view.OnTimer(SIM_TIMER_ID);
    };
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_LOW);
    const CRect body = button->GetRect();
    const CPoint on{body.left + 4, body.top + 4};
    view.OnLButtonDown(0, on);
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_HIGH) << "held";
    // The mouse leaves the body with the button still down. Only the release may let the push
    // button go, wherever the mouse is.
    view.OnMouseMove(MK_LBUTTON, {500, 400});
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_HIGH) << "still held off the button";
    view.OnLButtonUp(0, {500, 400});
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_LOW) << "let go off the button";
    // A double click holds it for its second press as well, and lets it go at the end.
    view.OnLButtonDown(0, on);
    view.OnLButtonUp(0, on);
    // The second press arrives as a double click message, so that handler has to hold the button
    // too.
    view.OnLButtonDblClk(0, on);
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_HIGH) << "second press";
    view.OnLButtonUp(0, on);
    settle();
    EXPECT_EQ(led->m_inputs.at(0)->GetLevel(), LEVEL_LOW);
    // Stopping the simulation while it is held lets it go.
    view.OnLButtonDown(0, on);
    // The run ends between press and release. The button's state must then be 0, or it would stay
    // pressed in the document.
    view.OnCommand(ID_SIMULATE);
    view.OnLButtonUp(0, on);
    EXPECT_EQ(static_cast<CLibraryDevice*>(button)->m_state.words[0], 0u);
}

}  // namespace
