/*
 * Sends cut, copy, paste, delete, select all, undo and redo to the view as commands and checks
 * what they leave in the level, the selection, the history, the modified flag and the fake
 * window's clipboard. Paste makes new parts, which have to be looked up in the level again,
 * whereas undo and redo work on the same objects, so earlier pointers can be compared directly.
 * Placing and drawing parts also add steps and mark the document modified, so tests clear the flag
 * or note the step count just before the command in question.
 */
#include "editor/editcommands.h"

#include <gtest/gtest.h>

#include "components/wire.h"
#include "document/edithistory.h"
#include "editor/toolset.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/editcommandsfixture.h"

namespace {

// A switch whose output drives an LED through a wire of one or two segments.
struct SwitchToLed {
    CComponent* sw;
    CComponent* led;
    CWire* wire;
};

class EditCommands : public EditCommandsTest {
protected:
    // Draws from the switch's output across to the LED's column and then down to its input. The
    // second drag starts where the first one ended and so extends the same wire.
    SwitchToLed BuildSwitchToLed() {
        CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
        CComponent* led = Place(ID_INSERT_LED, {250, 150});
        CPoint out = sw->m_outputs.at(0)->GetConnectionPoint();
        CPoint in = led->m_inputs.at(0)->GetConnectionPoint();
        view.OnCommand(ID_TOOL_WIRE);
        Drag(out, {in.x, out.y});
        Drag({in.x, out.y}, in);
        view.OnCommand(ID_TOOL_WIRE);
        // The two drags leave one wire, the third child after the switch and the LED. The result
        // is null if something else stands there.
        auto* wire = dynamic_cast<CWire*>(Children().at(2));
        return {sw, led, wire};
    }

    static CWire* FindWire(const std::vector<CComponent*>& components) {
        for (CComponent* c : components) {
            if (auto* wire = dynamic_cast<CWire*>(c))
                return wire;
        }
        return nullptr;
    }
    static CComponent* FindKind(const std::vector<CComponent*>& components, unsigned id) {
        for (CComponent* c : components) {
            if (c->GetCommandId() == id)
                return c;
        }
        return nullptr;
    }
};

TEST_F(EditCommands, CutAndPasteKeepsWiresAndTheirConnections) {
    SwitchToLed circuit = BuildSwitchToLed();
    ASSERT_NE(circuit.wire, nullptr);
    ASSERT_EQ(circuit.led->m_inputs[0]->m_pLink, circuit.wire->m_outputs.at(0));
    // Noted before the cut, since the pasted parts are new objects and can be compared with the
    // old ones only by position.
    const CPoint switchAt = circuit.sw->GetPosition();
    const CPoint ledAt = circuit.led->GetPosition();

    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_EDIT_CUT);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(view.GetSelection(), nullptr);
    ASSERT_TRUE(window.clipboard.has_value());

    // Building and cutting have already set the flag; it is cleared so that only the paste can set
    // it.
    doc.SetModifiedFlag(false);
    view.OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Children().size(), 3u);
    EXPECT_EQ(Selected(), Children());
    EXPECT_TRUE(doc.IsModified());
    CComponent* sw = FindKind(Children(), ID_INSERT_SWITCH);
    CComponent* led = FindKind(Children(), ID_INSERT_LED);
    CWire* wire = FindWire(Children());
    ASSERT_TRUE(sw && led && wire);
    EXPECT_EQ(sw->GetPosition(), (CPoint{switchAt.x + 10, switchAt.y + 10}));
    EXPECT_EQ(led->GetPosition(), (CPoint{ledAt.x + 10, ledAt.y + 10}));
    // The clipboard holds the parts inside a selection group, so the paste has to make the level
    // their parent.
    for (CComponent* c : Children()) EXPECT_EQ(c->m_pParent, Level());
    // The pasted wire still runs from the switch to the LED after the rebuild.
    ASSERT_EQ(wire->m_inputs.size(), 1u);
    EXPECT_EQ(wire->m_inputs[0]->m_pLink, sw->m_outputs[0]);
    ASSERT_EQ(wire->m_outputs.size(), 1u);
    EXPECT_EQ(led->m_inputs[0]->m_pLink, wire->m_outputs[0]);
}

TEST_F(EditCommands, PastingTwiceOffsetsEachCopyFromTheCopiedPosition) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    SelectByClick(gate);
    view.OnCommand(ID_EDIT_COPY);
    view.OnCommand(ID_EDIT_PASTE);
    view.OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Children().size(), 3u);
    EXPECT_EQ(Children()[0]->GetPosition(), (CPoint{100, 100}));
    EXPECT_EQ(Children()[1]->GetPosition(), (CPoint{110, 110}));
    // The offset counts from the copied position and not from the last paste, so both copies land
    // at 100 + 10 = 110 and cover each other.
    EXPECT_EQ(Children()[2]->GetPosition(), (CPoint{110, 110}));
    EXPECT_EQ(Selected(), std::vector<CComponent*>{Children()[2]});
}

TEST_F(EditCommands, UndoOfAPasteTakesItAwayAndRedoBringsTheSameObjectsBack) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    Place(ID_INSERT_OR, {200, 100});
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_EDIT_COPY);
    view.OnCommand(ID_EDIT_PASTE);
    const std::vector<CComponent*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 2u);

    doc.SetModifiedFlag(false);
    view.OnCommand(ID_UNDO);
    EXPECT_EQ(view.GetSelection(), nullptr);
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children()[0], gate);
    // The history parks the removed parts instead of deleting them. That keeps the pointers in
    // `pasted` valid and lets redo put back the same objects.
    EXPECT_TRUE(doc.GetHistory()->IsParked(pasted[0]));
    EXPECT_FALSE(doc.IsModified());

    view.OnCommand(ID_REDO);
    ASSERT_EQ(Children().size(), 4u);
    EXPECT_EQ(Children()[2], pasted[0]);
    EXPECT_EQ(Children()[3], pasted[1]);
    EXPECT_EQ(pasted[0]->GetPosition(), (CPoint{110, 110}));
    // Neither undo nor redo touches the flag cleared above.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EditCommands, UndoAndRedoRebuildTheConnections) {
    SwitchToLed circuit = BuildSwitchToLed();
    view.OnCommand(ID_UNDO);  // the wire's second segment
    // With one segment left the wire ends at the LED's column but at the switch's height, short of
    // the input, so the rebuild drops the link.
    EXPECT_EQ(circuit.led->m_inputs[0]->m_pLink, nullptr);
    view.OnCommand(ID_REDO);
    EXPECT_EQ(circuit.led->m_inputs[0]->m_pLink, circuit.wire->m_outputs.at(0));
}

TEST_F(EditCommands, DeleteSelectionIsOneUndoableStep) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {200, 100});
    const std::size_t actions = doc.GetHistory()->GetActionCount();

    doc.SetModifiedFlag(false);
    view.OnCommand(ID_DELETE_SELECTION);
    // With nothing selected the command must record no step; an empty one would cost the user an
    // undo without effect.
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
    EXPECT_FALSE(doc.IsModified());

    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_DELETE_SELECTION);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(view.GetSelection(), nullptr);
    EXPECT_TRUE(doc.IsModified());
    view.OnCommand(ID_UNDO);
    // One undo brings back both parts, and in their old order within the level.
    EXPECT_EQ(Children(), (std::vector<CComponent*>{gate, led}));
}

TEST_F(EditCommands, CopyHandsOverTheSelectionsTextAndItsBoundsGrownByTwenty) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    SelectByClick(gate);
    view.OnCommand(ID_EDIT_COPY);
    const CRect r = gate->GetRect();
    EXPECT_EQ(window.pictureBounds, (CRect{r.left - 20, r.top - 20, r.right + 20, r.bottom + 20}));
    // The wait is on while the clipboard is written and off again afterwards, so its start and end
    // are paired.
    EXPECT_EQ(window.waitDepthWhileWriting, 1);
    EXPECT_EQ(window.waitDepth, 0);
    // Asserted because the checks below read through the optional. The search from position 0 can
    // match only at the very start, so a result of 0 means the text begins that way.
    ASSERT_TRUE(window.clipboard.has_value());
    // One complex element at indentation 0, without prologue: the selection group itself.
    EXPECT_EQ(window.clipboard->rfind(" <component type=\"complex\"", 0), 0u);
    EXPECT_NE(window.clipboard->find("id=\"Selection\""), std::string::npos);
    EXPECT_EQ(window.clipboard->find("<?xml"), std::string::npos);
    // Copying changes nothing in the document.
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(EditCommands, CopyAndCutWithoutSelectionLeaveTheClipboardAlone) {
    Place(ID_INSERT_AND, {100, 100});
    // A marker text, so that writing or clearing by either command would show.
    window.clipboard = "kept";
    view.OnCommand(ID_EDIT_COPY);
    view.OnCommand(ID_EDIT_CUT);
    EXPECT_EQ(window.clipboard, "kept");
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(EditCommands, PasteWithoutCircuitTextChangesNothing) {
    window.clipboard.reset();
    doc.SetModifiedFlag(false);
    view.OnCommand(ID_EDIT_PASTE);
    EXPECT_TRUE(Children().empty());
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    EXPECT_FALSE(doc.IsModified());
    // The wait has to end on this path too, where there is nothing to paste.
    EXPECT_EQ(window.waitDepth, 0);
}

TEST_F(EditCommands, PasteShowsNoReaderErrorsAndKeepsWhatItCouldRead) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    SelectByClick(gate);
    view.OnCommand(ID_EDIT_COPY);
    // Cut off inside the second half: the gate is complete, the end tags are missing.
    std::string text = *window.clipboard;
    // The last end tag belongs to the surrounding selection group, so cutting there leaves the
    // gate inside it whole.
    window.clipboard = text.substr(0, text.rfind("</component>"));
    view.OnCommand(ID_EDIT_PASTE);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(Children().size(), 2u);
}

TEST_F(EditCommands, SelectAllInsideAnIcCopiesAndPastesItsPinsWithoutItsPorts) {
    Place(ID_INSERT_INPUT_PIN, {100, 100});
    Place(ID_INSERT_OUTPUT_PIN, {200, 100});
    view.OnCommand(ID_IC_PACK);
    auto* ic = static_cast<CComplexComponent*>(Children().at(0));
    CRect box = ic->GetRect();
    view.OnLButtonDown(0, {box.left + 5, box.top + 5});
    view.OnLButtonUp(0, {box.left + 5, box.top + 5});
    view.OnLButtonDblClk(0, {box.left + 5, box.top + 5});
    view.OnLButtonUp(0, {box.left + 5, box.top + 5});
    // The double click has made the IC the current level, so the commands below work on its pins.
    ASSERT_EQ(Level(), ic);

    view.OnCommand(ID_SELECT_ALL);
    // The selection holds the pins but must not take over the ports of the IC they lie in, which
    // the IC still has two lines below.
    EXPECT_TRUE(view.GetSelection()->m_inputs.empty());
    EXPECT_TRUE(view.GetSelection()->m_outputs.empty());
    EXPECT_EQ(ic->m_inputs.size(), 1u);
    view.OnCommand(ID_EDIT_COPY);
    // One port line per pin, none for the IC.
    std::size_t portLines = 0;
    for (std::size_t i = window.clipboard->find("<port type"); i != std::string::npos;
         i = window.clipboard->find("<port type", i + 1)) {
        ++portLines;
    }
    // If the IC's own input and output were written as well, there would be four.
    EXPECT_EQ(portLines, 2u);
    view.OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Children().size(), 4u);
    view.OnCommand(ID_IC_LEAVE);
    // Inside the IC there are now two input pins and two output pins, and on leaving it the IC has
    // one port for each.
    EXPECT_EQ(ic->m_inputs.size(), 2u);
    EXPECT_EQ(ic->m_outputs.size(), 2u);
}

// Keyboard commands arrive while the mouse still drags the selection.
TEST_F(EditCommands, CommandsDuringASelectionDragEndTheDragFirst) {
    const unsigned commands[] = {ID_DELETE_SELECTION, ID_UNDO, ID_EDIT_PASTE, ID_SELECT_ALL,
                                 ID_EDIT_CUT};
    for (unsigned id : commands) {
        // Starting each command on a new document keeps steps and parts of the previous round out
        // of this one.
        doc.OnNewDocument();
        view.OnInitialUpdate();
        CComponent* gate = Place(ID_INSERT_AND, {100, 100});
        SelectByClick(gate);
        // Fills the clipboard, so the paste in the list has something to insert.
        view.OnCommand(ID_EDIT_COPY);
        view.OnLButtonDown(0, {105, 105});
        // The gate has moved 30 to the right and the button is still down, so the command arrives
        // in the middle of the drag.
        view.OnMouseMove(MK_LBUTTON, {135, 105});
        ASSERT_TRUE(view.GetTools().move.IsMoving());
        view.OnCommand(id);
        EXPECT_EQ(view.GetMode(), 0u) << id;
        // The rest of the gesture still comes in after the command and must not take the move up
        // again.
        view.OnMouseMove(MK_LBUTTON, {165, 125});
        view.OnLButtonUp(0, {165, 125});
        // The part of the move made before the command is one step of the history.
        if (id == ID_DELETE_SELECTION) {
            EXPECT_TRUE(Children().empty());
            // The first undo brings back the deleted gate, the second takes back the 30 it was
            // dragged before.
            view.OnCommand(ID_UNDO);
            view.OnCommand(ID_UNDO);
            EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
        } else if (id == ID_UNDO) {
            // The command first ends the drag, which records the move, and then undoes that very
            // step.
            EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
        }
    }
}

TEST_F(EditCommands, EnablingFollowsTheSelectionAndTheHistory) {
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_UNDO));
    EXPECT_FALSE(Enabled(ID_REDO));
    // These three stay enabled even on an empty level; carried out without anything to work on,
    // they simply change nothing.
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_TRUE(Enabled(ID_DELETE_SELECTION));
    EXPECT_TRUE(Enabled(ID_SELECT_ALL));

    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    EXPECT_TRUE(Enabled(ID_UNDO));
    EXPECT_FALSE(Enabled(ID_REDO));
    SelectByClick(gate);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    view.OnCommand(ID_UNDO);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    // Placing the gate was the only step, as selecting it recorded none, so one undo uses up the
    // history and redo becomes available.
    EXPECT_FALSE(Enabled(ID_UNDO));
    EXPECT_TRUE(Enabled(ID_REDO));
}

}  // namespace
