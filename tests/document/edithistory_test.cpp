/*
 * Checks that undo and redo lead a circuit level back through its earlier states with the very
 * same component objects. An edit is recorded as an action; components it takes off the level are
 * parked in the history, and they are destroyed once the redo branch that held them is dropped or
 * the history is reset. The fixture joins a level, a history on it and a callback that notes what
 * is about to be destroyed, so tests compare pointers on the level, in the parking list and among
 * the doomed. Hand-written sequences cover the single kinds of edit, and a seeded random run then
 * mixes them and compares the level with stored snapshots.
 */
#include "document/edithistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wirepiece.h"
#include "document/editaction.h"
#include "sim/simulator.h"

namespace {

// A wire keeps its nodes and its segments in one list, so the size of the list is not the number
// of segments: a wire with one segment has three pieces, two of them nodes.
int SegmentCount(const CWire* wire) {
    return static_cast<int>(std::count_if(
        wire->m_pieces.begin(), wire->m_pieces.end(),
        [](const CWirePiece* piece) { return piece->GetPieceKind() == PIECE_SEGMENT; }));
}

// Asks for exactly one entry, so a component listed twice on the level fails as surely as one that
// is missing.
bool OnLevel(const CComponent* level, const CComponent* component) {
    return std::count(level->m_children.begin(), level->m_children.end(), component) == 1;
}

// A group as the view's selection or a paste builds it: no parent, members not owned.
std::unique_ptr<CComplexComponent> Group(const std::vector<CComponent*>& members) {
    auto group = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Selection");
    // The tests drop such groups while their members live on in the level or the history, so the
    // members must be marked as shared.
    group->m_bSharedChildren = true;
    group->m_children = members;
    return group;
}

class EditHistoryTest : public ::testing::Test {
protected:
    EditHistoryTest() {
        // Only the addresses are kept, in the order in which they are announced. The objects are
        // gone soon after the call, so tests may compare these pointers but not follow them.
        history.SetBeforeDestroy([this](const std::vector<CComponent*>& doomed) {
            destroyed.insert(destroyed.end(), doomed.begin(), doomed.end());
        });
    }

    // The pointer is read after Record, while the history still holds the action as its newest
    // one. Tests keep it to check that later undos and redos bring back this object and not a
    // copy.
    CComponent* Insert(CEditAction* action) {
        history.Record(action);
        return action->m_pComponent;
    }

    // Every child of the level is owned by it alone, never also by the parking list.
    void ExpectOwnedOnce() const {
        for (const CComponent* child : root.m_children) {
            EXPECT_FALSE(history.IsParked(child));
            EXPECT_TRUE(OnLevel(&root, child));
        }
    }

    // The history is built on the address of root, so root has to be declared first.
    CComplexComponent root{nullptr, CComponentFrame(), "Schaltung"};
    CEditHistory history{&root};
    std::vector<CComponent*> destroyed;
};

TEST_F(EditHistoryTest, RecordingAfterUndoDestroysTheUndoneInsertAndEndsTheRedoBranch) {
    CComponent* gate = Insert(CEditAction::InsertGate(GATE_AND, {10, 30}));
    history.Undo();
    EXPECT_TRUE(history.IsParked(gate));
    EXPECT_TRUE(root.m_children.empty());

    CComponent* toggle = Insert(CEditAction::InsertDevice(DEVICE_SWITCH, {20, 40}));
    EXPECT_EQ(destroyed, std::vector<CComponent*>{gate});
    EXPECT_EQ(history.GetParkedCount(), 0u);
    // The count is 1 and not 2, because the new insert took the place of the undone one.
    EXPECT_EQ(history.GetActionCount(), 1u);

    history.Undo();
    EXPECT_TRUE(root.m_children.empty());
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{toggle});
    EXPECT_FALSE(history.CanRedo());
}

TEST_F(EditHistoryTest, InsertsCreateTheKindAtThePointWithPlaceholderId) {
    CComponent* gate = Insert(CEditAction::InsertGate(GATE_XOR, {10, 30}));
    CComponent* pin = Insert(CEditAction::InsertDevice(DEVICE_INPUT_PIN, {50, 60}));
    CComponent* ram = Insert(CEditAction::InsertSequential(SEQ_RAM, {100, 0}));
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{gate, pin, ram}));
    EXPECT_EQ(gate->GetCommandId(), ID_INSERT_XOR);
    EXPECT_EQ(pin->GetCommandId(), ID_INSERT_INPUT_PIN);
    EXPECT_EQ(ram->GetCommandId(), ID_INSERT_RAM);
    for (CComponent* component : root.m_children) {
        EXPECT_EQ(component->m_pParent, &root);
        // The inserts name no id, and each of the three kinds starts with the same placeholder.
        EXPECT_EQ(component->m_pFrame->id, "X");
    }
    EXPECT_EQ(gate->GetPosition(), (CPoint{10, 30}));
    EXPECT_EQ(ram->GetPosition(), (CPoint{100, 0}));
}

TEST_F(EditHistoryTest, DeletedComponentComesBackAndGoesAgainAsTheSameObject) {
    CComponent* gate = Insert(CEditAction::InsertGate(GATE_NOT, {0, 0}));
    // A delete parks the gate instead of freeing it, and this is what lets undo return the same
    // address.
    history.Record(CEditAction::Delete(gate));
    EXPECT_TRUE(history.IsParked(gate));
    CComponent* other = Insert(CEditAction::InsertGate(GATE_OR, {50, 0}));

    // Undo runs backwards: the first call parks the OR gate, the second brings the NOT gate back.
    // The two redos then park the NOT gate and return the OR gate, and nothing is destroyed on the
    // way.
    history.Undo();
    history.Undo();
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{gate});
    EXPECT_FALSE(history.IsParked(gate));
    EXPECT_TRUE(history.IsParked(other));

    history.Redo();
    history.Redo();
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{other});
    EXPECT_TRUE(history.IsParked(gate));
    EXPECT_TRUE(destroyed.empty());
    ExpectOwnedOnce();
}

TEST_F(EditHistoryTest, UndoOfPasteRemovesAllPastedAndRedoBringsTheSameObjectsBackOffset) {
    CComponent* kept = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    // A group read from the clipboard owns what it read until the paste takes it.
    auto pasted = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Selection");
    auto* a = new CGate(pasted.get(), CComponentFrame(100, 100), "#0", GATE_AND);
    auto* b = new CIoDevice(pasted.get(), CComponentFrame(200, 100), "#4", DEVICE_LED);
    pasted->m_children = {a, b};
    // Recording the paste hands a and b over to the level: their parent becomes root and the group
    // is marked as sharing its children. Without that mark, dropping the group below would delete
    // gates that the level still lists.
    history.Record(CEditAction::PasteGroup(pasted.get()));
    EXPECT_TRUE(pasted->m_bSharedChildren);
    // The group is moved after the paste was recorded. Redo still yields (110, 110) for a, which
    // started at (100, 100), because the parked objects keep the position they had when undo took
    // them off.
    pasted->Offset(10, 10);
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{kept, a, b}));
    EXPECT_EQ(a->m_pParent, &root);
    pasted.reset();  // the view drops the selection

    history.Undo();
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{kept});
    EXPECT_TRUE(history.IsParked(a));
    EXPECT_TRUE(history.IsParked(b));

    history.Redo();
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{kept, a, b}));
    EXPECT_EQ(a->GetPosition(), (CPoint{110, 110}));
    EXPECT_EQ(b->GetPosition(), (CPoint{210, 110}));
    ExpectOwnedOnce();
}

TEST_F(EditHistoryTest, UndoOfMoveMovesTheComponentsMovedThenWhateverIsSelectedNow) {
    CComponent* a = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    CComponent* b = Insert(CEditAction::InsertGate(GATE_OR, {100, 0}));
    auto selection = Group({a});
    selection->Offset(30, 20);
    // The move has already been made when it is recorded, and the action is given the step back.
    // Undo adds (-30, -20) to return a from (30, 20) to (0, 0), and redo goes the other way.
    history.Record(CEditAction::MoveGroup(selection.get(), -30, -20));
    // Changing the selection must not reach the recorded action, which would otherwise move b on
    // undo.
    selection->m_children = {b};

    history.Undo();
    EXPECT_EQ(a->GetPosition(), (CPoint{0, 0}));
    EXPECT_EQ(b->GetPosition(), (CPoint{100, 0}));
    history.Redo();
    EXPECT_EQ(a->GetPosition(), (CPoint{30, 20}));
}

// Three steps of 10 to the right move both gates, and a fourth step moves only a, down by 50. Undo
// has to take them back singly: a goes from (30, 50) to (30, 0) and then to (20, 0), while b goes
// from 130 to 120 at the second undo and is back at 100 after the fourth.
TEST_F(EditHistoryTest, RepeatedMovesOfOneSelectionUndoOneByOne) {
    CComponent* a = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    CComponent* b = Insert(CEditAction::InsertGate(GATE_OR, {100, 0}));
    auto selection = Group({a, b});
    for (int i = 0; i < 3; ++i) {
        selection->Offset(10, 0);
        history.Record(CEditAction::MoveGroup(selection.get(), -10, 0));
    }
    selection->m_children = {a};
    selection->Offset(0, 50);
    history.Record(CEditAction::MoveGroup(selection.get(), 0, -50));
    EXPECT_EQ(a->GetPosition(), (CPoint{30, 50}));

    history.Undo();
    EXPECT_EQ(a->GetPosition(), (CPoint{30, 0}));
    history.Undo();
    EXPECT_EQ(a->GetPosition(), (CPoint{20, 0}));
    EXPECT_EQ(b->GetPosition(), (CPoint{120, 0}));
    history.Undo();
    history.Undo();
    EXPECT_EQ(b->GetPosition(), (CPoint{100, 0}));
    for (int i = 0; i < 4; ++i) {
        history.Redo();
    }
    EXPECT_EQ(a->GetPosition(), (CPoint{30, 50}));
    EXPECT_EQ(b->GetPosition(), (CPoint{130, 0}));
}

TEST_F(EditHistoryTest, NewAndExtendedWireSegmentsComeAndGo) {
    auto* wire = static_cast<CWire*>(Insert(CEditAction::NewWire({0, 0}, {40, 0})));
    EXPECT_EQ(wire->m_pParent, &root);
    EXPECT_EQ(SegmentCount(wire), 1);
    history.Record(CEditAction::ExtendWire(wire, {40, 0}, {40, 30}));
    EXPECT_EQ(SegmentCount(wire), 2);

    history.Undo();
    EXPECT_EQ(SegmentCount(wire), 1);
    EXPECT_EQ(wire->m_pieces.size(), 3u) << "the node at (40,30) goes with its segment";
    history.Undo();
    EXPECT_TRUE(root.m_children.empty());
    // The first redo returns the wire and the second extends it again. This works only because the
    // extension still points at the same wire object.
    history.Redo();
    history.Redo();
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{wire});
    EXPECT_EQ(SegmentCount(wire), 2);
}

TEST_F(EditHistoryTest, JoinedWiresUndoAndRedoToTheSameObjects) {
    auto* first = static_cast<CWire*>(Insert(CEditAction::NewWire({0, 0}, {40, 0})));
    auto* second = static_cast<CWire*>(Insert(CEditAction::NewWire({0, 50}, {40, 50})));
    CComponent* gate = Insert(CEditAction::InsertGate(GATE_AND, {100, 100}));
    // The joined wire is a new object with three segments, one from each old wire and one between
    // (40, 0) and (40, 50). The old wires are parked, not destroyed, so that undo can swap them
    // back in.
    history.Record(CEditAction::JoinWires(first, second, {40, 0}, {40, 50}));
    auto* joined = static_cast<CWire*>(history.GetCurrent()->m_pComponent);
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{gate, joined}));
    EXPECT_EQ(SegmentCount(joined), 3);
    EXPECT_EQ(joined->m_pParent, &root);
    EXPECT_TRUE(history.IsParked(first));
    EXPECT_TRUE(history.IsParked(second));

    history.Undo();
    // Returned components are appended, so undo restores the members of the level but not their
    // order: the wires now follow the gate, second before first.
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{gate, second, first}));
    EXPECT_TRUE(history.IsParked(joined));
    history.Redo();
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{gate, joined}));
    EXPECT_TRUE(history.IsParked(first));
    ExpectOwnedOnce();

    history.Undo();
    // Recording after the undo drops the join. The joined wire was held by that action alone and
    // is destroyed, while first and second are back on the level and stay.
    history.Record(CEditAction::Delete(gate));
    EXPECT_EQ(destroyed, std::vector<CComponent*>{joined});
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{second, first}));
}

TEST_F(EditHistoryTest, GroupDeleteParksOnlyMembersThatAreOnTheLevel) {
    CComponent* a = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    CComponent* b = Insert(CEditAction::InsertGate(GATE_OR, {50, 0}));
    CComponent* c = Insert(CEditAction::InsertGate(GATE_XOR, {100, 0}));
    history.Record(CEditAction::Delete(b));
    // b is parked already; a stale selection may still list it.
    auto selection = Group({a, b, c});
    // The group delete takes a and c only, as b still belongs to the earlier delete. If both
    // actions held b, undoing both would put it on the level twice.
    history.Record(CEditAction::DeleteGroup(selection.get()));
    selection.reset();
    EXPECT_TRUE(root.m_children.empty());

    history.Undo();
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{a, c}));
    EXPECT_TRUE(history.IsParked(b));
    history.Redo();
    EXPECT_TRUE(root.m_children.empty());
    // The first of these undos brings back a and c, the second undoes the single delete and
    // appends b, hence the order a, c, b.
    history.Undo();
    history.Undo();
    EXPECT_EQ(root.m_children, (std::vector<CComponent*>{a, c, b}));
    ExpectOwnedOnce();
}

TEST_F(EditHistoryTest, DiscardingTheRedoBranchDestroysExactlyWhatOnlyItHeld) {
    CComponent* deleted = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    history.Record(CEditAction::Delete(deleted));  // stays performed: deleted stays parked
    CComponent* target = Insert(CEditAction::InsertGate(GATE_OR, {50, 0}));
    auto pasted = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Selection");
    auto* p = new CGate(pasted.get(), CComponentFrame(0, 100), "#0", GATE_NOT);
    pasted->m_children = {p};
    history.Record(CEditAction::PasteGroup(pasted.get()));
    // The history gives out its current action as const; the cast serves only to read the group
    // pointer before the action is dropped.
    CEditAction* paste = const_cast<CEditAction*>(history.GetCurrent());
    CComponent* pasteCopy = paste->m_pGroup;
    history.Record(CEditAction::Delete(target));  // undone: target returns to the level

    history.Undo();
    history.Undo();
    // This insert drops the undone paste and the undone delete. The pasted gate goes, together
    // with the group that the paste action held, but target is on the level again and survives.
    // Four actions remain: two inserts and one delete from before, and this one.
    history.Record(CEditAction::InsertDevice(DEVICE_LED, {0, 200}));
    EXPECT_EQ(destroyed, (std::vector<CComponent*>{p, pasteCopy}));
    EXPECT_TRUE(history.IsParked(deleted));
    EXPECT_TRUE(OnLevel(&root, target));
    EXPECT_EQ(history.GetActionCount(), 4u);
    ExpectOwnedOnce();
}

TEST_F(EditHistoryTest, ResetDestroysEveryParkedComponentAndForgetsTheActions) {
    CComponent* a = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    CComponent* b = Insert(CEditAction::InsertGate(GATE_OR, {50, 0}));
    history.Record(CEditAction::Delete(a));
    // The first undo returns a to the level and the second takes b off it, so at the reset b is
    // the only parked component.
    history.Undo();
    history.Undo();
    history.Reset(&root);
    EXPECT_EQ(destroyed, std::vector<CComponent*>{b});
    EXPECT_EQ(root.m_children, std::vector<CComponent*>{a});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetParkedCount(), 0u);
}

TEST_F(EditHistoryTest, EventsOfDestroyedComponentsAreDroppedBeforeTheyAreDelivered) {
    CSimulator simulator;
    // Pending events point at components, so they have to be discarded before those components are
    // freed.
    history.SetBeforeDestroy([&simulator](const std::vector<CComponent*>& doomed) {
        DiscardEventsOf(&simulator, doomed);
    });
    CComponent* survivor = Insert(CEditAction::InsertGate(GATE_AND, {0, 0}));
    CComponent* gate = Insert(CEditAction::InsertGate(GATE_OR, {50, 0}));
    // An IC whose inside has a pending event, pasted and then undone.
    auto pasted = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Selection");
    auto* ic = new CComplexComponent(pasted.get(), CComponentFrame(0, 100), "#0");
    auto* inner = new CGate(ic, CComponentFrame(0, 0), "#1", GATE_NOT);
    ic->m_children = {inner};
    pasted->m_children = {ic};
    history.Record(CEditAction::PasteGroup(pasted.get()));

    simulator.Post({survivor, 1});
    simulator.Post({gate, 1});
    // The history dooms the IC, not the gate inside it, so discarding has to look into the doomed
    // components to find this event.
    simulator.Post({inner, 2});
    history.Undo();
    history.Undo();
    history.Record(CEditAction::InsertGate(GATE_XOR, {0, 50}));
    // Of the three events only the survivor's is left; those of the OR gate and of the gate inside
    // the pasted IC went with their components.
    EXPECT_EQ(simulator.GetPendingCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        simulator.Advance();
        simulator.Deliver();
    }

    // The clock has moved on, so the new event is timed from the present and not with a fixed
    // number.
    simulator.Post({survivor, simulator.GetTime() + 1});
    history.Reset(&root);
    EXPECT_EQ(simulator.GetPendingCount(), 1u) << "components on the level keep their events";
}

// A random sequence of actions, undos and redos: after every step the level holds exactly
// the state reached after that many performed actions, and ownership stays single.
class RandomHistory {
public:
    using CState = std::map<const CComponent*, std::vector<CPoint>>;

    explicit RandomHistory(unsigned seed) : m_random(seed) {}

    // m_states[k] is the level after k performed actions, and m_current is that k. Undo and redo
    // only move the index. A new action cuts off the states beyond it: after 7 actions and 2 undos
    // there are 8 states and the index is 5, so the list shrinks to 6, the new state becomes entry
    // 6 and the index follows.
    void Run(int steps) {
        m_states.push_back(Snapshot());
        for (int step = 0; step < steps; ++step) {
            // Two draws in ten undo, one redoes and the rest record. When nothing can be undone, 0
            // and 1 also try a redo, and when that is impossible too, an action is recorded.
            const int choice = Pick(10);
            if (choice < 2 && m_history.CanUndo()) {
                m_history.Undo();
                --m_current;
            } else if (choice < 3 && m_history.CanRedo()) {
                m_history.Redo();
                ++m_current;
            } else {
                RecordSomething();
                m_states.resize(m_current + 1);
                m_states.push_back(Snapshot());
                ++m_current;
            }
            ASSERT_EQ(Snapshot(), m_states[m_current]) << "step " << step;
            for (const CComponent* child : m_root.m_children) {
                ASSERT_FALSE(m_history.IsParked(child));
            }
        }
    }

private:
    // Gives 0 to n - 1. n must be at least 1, as the range would otherwise be empty, so callers
    // check for an empty list first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // Coordinates are multiples of 10 from 0 to 290. The braces make sure that x is drawn before
    // y.
    CPoint Point() { return CPoint{10 * Pick(30), 10 * Pick(30)}; }

    std::vector<CWire*> Wires() const {
        std::vector<CWire*> wires;
        for (CComponent* child : m_root.m_children) {
            if (auto* wire = dynamic_cast<CWire*>(child)) {
                wires.push_back(wire);
            }
        }
        return wires;
    }

    // Each child is taken with a chance of one in three. The result may be empty, so deletes and
    // moves of an empty group are tried as well.
    std::vector<CComponent*> Subset() {
        std::vector<CComponent*> members;
        for (CComponent* child : m_root.m_children) {
            if (Pick(3) == 0) {
                members.push_back(child);
            }
        }
        return members;
    }

    void RecordSomething() {
        const std::vector<CWire*> wires = Wires();
        switch (Pick(9)) {
            case 0:
                m_history.Record(CEditAction::InsertGate(Pick(6), Point()));
                break;
            case 1:
                m_history.Record(CEditAction::InsertDevice(Pick(8), Point()));
                break;
            case 2:
                m_history.Record(CEditAction::InsertSequential(2 * Pick(3), Point()));
                break;
            case 3:
                // An empty level has nothing to delete and would ask Pick for a number out of
                // none, so this case then draws a new wire instead.
                if (!m_root.m_children.empty()) {
                    m_history.Record(CEditAction::Delete(
                        m_root.m_children[Pick(static_cast<int>(m_root.m_children.size()))]));
                    break;
                }
                [[fallthrough]];
            case 4:
                m_history.Record(CEditAction::NewWire(Point(), Point()));
                break;
            case 5:
                if (wires.size() >= 2) {
                    const int i = Pick(static_cast<int>(wires.size()));
                    // Adds 1 to n - 1 to i and wraps round, so j is never i and a wire is not
                    // joined to itself. With 3 wires and i = 2, Pick(2) gives 0 or 1 and j becomes
                    // 0 or 1.
                    const int j = (i + 1 + Pick(static_cast<int>(wires.size()) - 1)) %
                                  static_cast<int>(wires.size());
                    m_history.Record(CEditAction::JoinWires(wires[i], wires[j], Point(), Point()));
                } else if (!wires.empty()) {
                    m_history.Record(CEditAction::ExtendWire(wires[0], Point(), Point()));
                } else {
                    m_history.Record(CEditAction::NewWire(Point(), Point()));
                }
                break;
            case 6:
                // The group is a temporary that dies at the end of this statement, so the recorded
                // action cannot rely on it later.
                m_history.Record(CEditAction::DeleteGroup(Group(Subset()).get()));
                break;
            case 7: {
                auto pasted = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "S");
                for (int n = 1 + Pick(3); n > 0; --n) {
                    pasted->m_children.push_back(
                        new CGate(pasted.get(), CComponentFrame(Point().x, 0), "#0", Pick(6)));
                }
                m_history.Record(CEditAction::PasteGroup(pasted.get()));
                // The offset comes after recording but before Run takes its snapshot, so the
                // stored state holds the moved positions and redo has to reproduce them.
                pasted->Offset(10, 10);
                break;
            }
            default: {
                auto selection = Group(Subset());
                const CPoint by = Point();
                selection->Offset(by.x, by.y);
                m_history.Record(CEditAction::MoveGroup(selection.get(), -by.x, -by.y));
                break;
            }
        }
    }

    // Keyed by address, so a state matches only if the same objects are back. The order of the
    // level's children is left out on purpose of the comparison, since undo may append them in
    // another order.
    CState Snapshot() const {
        CState state;
        for (const CComponent* child : m_root.m_children) {
            std::vector<CPoint>& points = state[child];
            if (const auto* wire = dynamic_cast<const CWire*>(child)) {
                for (const CWirePiece* piece : wire->m_pieces) {
                    // A wire is described by its nodes in list order; segments are passed over. A
                    // change in the number, place or order of the nodes therefore shows up as a
                    // different state.
                    if (const auto* node = dynamic_cast<const CWireNode*>(piece)) {
                        points.push_back(CPoint{node->x, node->y});
                    }
                }
            } else {
                points.push_back(child->GetPosition());
            }
        }
        return state;
    }

    std::mt19937 m_random;
    CComplexComponent m_root{nullptr, CComponentFrame(), "Schaltung"};
    CEditHistory m_history{&m_root};
    std::vector<CState> m_states;
    long m_current = 0;
};

TEST(EditHistoryRandomTest, UndoAndRedoAlwaysRestoreTheStateOfThatPosition) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        // Names the seed in a failure message, so that the failing sequence can be run again. A
        // failed assertion ends only that seed's Run, and the other seeds still follow.
        SCOPED_TRACE(seed);
        RandomHistory(seed).Run(600);
    }
}

}  // namespace
