#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/gate.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "document/editaction.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/viewfixture.h"

namespace {

CPoint OutPin(CComponent* c) {
    return c->m_outputs[0]->GetConnectionPoint();
}
CPoint InPin(CComponent* c, int i = 0) {
    return c->m_inputs[i]->GetConnectionPoint();
}

std::vector<std::pair<CPoint, CPoint>> Segments(const CWire* wire) {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (CWirePiece* piece : wire->m_pieces) {
        if (piece->GetPieceKind() == PIECE_SEGMENT) {
            auto* s = static_cast<CWireSegment*>(piece);
            out.push_back({{s->m_pFirst->x, s->m_pFirst->y}, {s->m_pSecond->x, s->m_pSecond->y}});
        }
    }
    return out;
}

bool HasNodeAt(const CWire* wire, CPoint p) {
    for (CWirePiece* piece : wire->m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE) {
            auto* n = static_cast<CWireNode*>(piece);
            if (n->x == p.x && n->y == p.y)
                return true;
        }
    }
    return false;
}

bool AllStraight(const CWire* wire) {
    for (const auto& [a, b] : Segments(wire)) {
        if (a.x != b.x && a.y != b.y)
            return false;
    }
    return true;
}

CPoint Plus(CPoint p, int dx, int dy) {
    return {p.x + dx, p.y + dy};
}

}  // namespace

class MoveWiresTest : public ViewFixture<> {
protected:
    CWire* NewWire(CPoint a, CPoint b) {
        doc.Record(CEditAction::NewWire(a, b));
        return static_cast<CWire*>(Children().back());
    }
    CWire* ExtendWire(CWire* wire, CPoint a, CPoint b) {
        doc.Record(CEditAction::ExtendWire(wire, a, b));
        return wire;
    }
    void Select(const std::vector<CComponent*>& members) {
        view.DropSelection();
        for (CComponent* c : members) view.EnsureSelection()->AddChild(c);
    }
    // A drag on the first member's body by (dx, dy), at zoom 100 and origin (0, 0).
    void DragBy(CComponent* on, int dx, int dy, unsigned flags = 0) {
        const CPoint from{on->GetRect().left + 3, on->GetRect().top + 3};
        view.OnLButtonDown(flags, from);
        view.OnMouseMove(flags | MK_LBUTTON, {from.x + dx / 2, from.y + dy / 2});
        view.OnMouseMove(flags | MK_LBUTTON, {from.x + dx, from.y + dy});
        view.OnLButtonUp(flags, {from.x + dx, from.y + dy});
    }
};

// Gate A drives gate B through one wire; a third gate C stays put beside them.
TEST_F(MoveWiresTest, MovingKeepsTheWiresOnTheMovedPins) {
    struct Case {
        const char* name;
        bool moveB;      // B moves with A
        bool teeToC;     // the wire also runs to C's input, which stays
        unsigned flags;  // MK_ALT: the wire stays as it is
        bool carried;    // the whole wire is offset
    };
    const Case cases[] = {
        {"one end moves", false, false, 0, false},
        {"both ends move", true, false, 0, true},
        {"between moved parts, a third end stays", true, true, 0, false},
        {"Alt leaves the wire", false, false, MK_ALT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.OnNewDocument();
        view.OnInitialUpdate();
        CComponent* a = Place(ID_INSERT_AND, {100, 100});
        CComponent* b = Place(ID_INSERT_AND, {200, 100});
        CComponent* gc = Place(ID_INSERT_AND, {200, 200});
        const CPoint from = OutPin(a);
        const CPoint to{InPin(b).x, from.y};
        // A wire from A's output, right and then down onto B's first input.
        CWire* wire = NewWire(from, to);
        ExtendWire(wire, to, InPin(b));
        if (c.teeToC) {
            ExtendWire(wire, to, {to.x, InPin(gc).y});
            ExtendWire(wire, {to.x, InPin(gc).y}, InPin(gc));
        }
        const auto before = Segments(wire);
        const std::string textBefore = doc.SavedText();
        ASSERT_EQ(wire->m_inputs.size(), 1u);
        Select(c.moveB ? std::vector<CComponent*>{a, b} : std::vector<CComponent*>{a});
        DragBy(a, 30, 40, c.flags);
        ASSERT_EQ(a->GetPosition(), (CPoint{130, 140}));
        ASSERT_EQ(doc.GetHistory()->GetCurrent()->m_nKind, ACTION_MOVE_GROUP);

        if (c.flags & MK_ALT) {
            EXPECT_EQ(Segments(wire), before);
            EXPECT_TRUE(wire->m_inputs.empty()) << "the wire no longer reaches A";
        } else if (c.carried) {
            auto moved = before;
            for (auto& [p, q] : moved) {
                p = Plus(p, 30, 40);
                q = Plus(q, 30, 40);
            }
            EXPECT_EQ(Segments(wire), moved);
        } else {
            EXPECT_TRUE(HasNodeAt(wire, OutPin(a)));
            EXPECT_TRUE(AllStraight(wire));
            ASSERT_EQ(wire->m_inputs.size(), 1u);
            EXPECT_EQ(wire->m_inputs[0]->m_pLink, a->m_outputs[0]) << "A still drives the wire";
            if (c.teeToC) {
                EXPECT_TRUE(HasNodeAt(wire, InPin(gc))) << "the end at C stays";
            }
        }
        if (!(c.flags & MK_ALT)) {
            // Every moved input of B and the input of C still hear the wire.
            EXPECT_NE(b->m_inputs[0]->m_pLink, nullptr);
            if (c.teeToC) {
                EXPECT_NE(gc->m_inputs[0]->m_pLink, nullptr);
            }
        }
        const std::string textMoved = doc.SavedText();
        doc.Undo();
        EXPECT_EQ(doc.SavedText(), textBefore) << "undo restores the circuit exactly";
        doc.Redo();
        EXPECT_EQ(doc.SavedText(), textMoved);
    }
}

TEST_F(MoveWiresTest, TheBendKeepsTheDirectionAtTheMovedPin) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    const CPoint pin = OutPin(a);
    CWire* wire = NewWire(pin, {pin.x + 100, pin.y});
    Select({a});
    DragBy(a, 0, 30);
    const CPoint moved = OutPin(a);
    // The piece at the pin stays horizontal; the turn is at the far node, which stays.
    const std::vector<std::pair<CPoint, CPoint>> expected = {
        {moved, {pin.x + 100, moved.y}}, {{pin.x + 100, moved.y}, {pin.x + 100, pin.y}}};
    EXPECT_EQ(Segments(wire), expected);
}

TEST_F(MoveWiresTest, ArrowPressesInARowAreOneUndoStepAndAClickEndsTheRun) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CWire* wire = NewWire(OutPin(a), {OutPin(a).x + 100, OutPin(a).y});
    Select({a});
    const std::string textBefore = doc.SavedText();
    const std::size_t actions = doc.GetHistory()->GetActionCount();
    for (unsigned key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN}) view.OnKeyDown(key, 0);
    EXPECT_EQ(a->GetPosition(), (CPoint{110, 130}));
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions + 1);
    EXPECT_TRUE(HasNodeAt(wire, OutPin(a)));
    EXPECT_TRUE(AllStraight(wire));
    // One bend only: the run stretches from where the wire was, not press by press.
    EXPECT_EQ(Segments(wire).size(), 2u);

    // A click between presses starts a new step.
    Click({a->GetRect().left + 3, a->GetRect().top + 3});
    view.OnKeyDown(VK_UP, 0);
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions + 2);
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.SavedText(), textBefore);

    // Undo ends a run too: the next press is a step of its own.
    view.OnKeyDown(VK_LEFT, 0);
    view.OnCommand(ID_UNDO);
    Select({a});
    view.OnKeyDown(VK_LEFT, 0);
    view.OnKeyDown(VK_LEFT, 0);
    EXPECT_EQ(a->GetPosition(), (CPoint{80, 100}));
    view.OnCommand(ID_UNDO);
    EXPECT_EQ(doc.SavedText(), textBefore);
}

TEST_F(MoveWiresTest, AltArrowMovesWithoutTheWires) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CWire* wire = NewWire(OutPin(a), {OutPin(a).x + 100, OutPin(a).y});
    const auto before = Segments(wire);
    Select({a});
    const std::size_t actions = doc.GetHistory()->GetActionCount();
    view.OnKeyDown(VK_DOWN, MK_ALT);
    EXPECT_EQ(Segments(wire), before);
    EXPECT_TRUE(wire->m_inputs.empty());
    // Alt let go within a row starts a new step; the wire no longer ends on the pin.
    view.OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(a->GetPosition(), (CPoint{100, 120}));
    EXPECT_EQ(Segments(wire), before);
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions + 2);
}

// The shapes a move keeps live as long as its step of the history, whatever happens to the
// wire meanwhile (the sanitizer build watches the lifetimes).
TEST_F(MoveWiresTest, TheKeptShapesGoWithTheirStepOfTheHistory) {
    CComponent* a = Place(ID_INSERT_AND, {100, 100});
    CWire* wire = NewWire(OutPin(a), {OutPin(a).x + 100, OutPin(a).y});
    const auto before = Segments(wire);
    Select({a});
    DragBy(a, 0, 30);
    // The wire deleted after the move, both undone, a new edit drops the redo branch.
    view.DropSelection();
    doc.Record(CEditAction::Delete(wire));
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(Segments(wire), before);
    Place(ID_INSERT_OR, {300, 300});
    EXPECT_EQ(Segments(wire), before);
    // Moved again and the document replaced while the step is current.
    Select({a});
    DragBy(a, 0, 30);
    doc.OnNewDocument();
    view.OnInitialUpdate();
    EXPECT_TRUE(Children().empty());
}
