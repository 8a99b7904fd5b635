/*
 * Keeps one level's edits as a linear list and moves components between the level's children and a
 * parking store. m_nCurrent is the index of the last action in effect, -1 for none: undo steps
 * down, redo steps up, and recording cuts off the undone tail first. What a kind of action does
 * stands in a table of functions found through KindOf. Components taken off the level stay
 * allocated while parked, so the raw pointers held by actions remain valid across undo and redo.
 * The parked list and its index must change together, since they decide what the history owns and
 * deletes.
 */
#include "document/edithistory.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "document/wirestretch.h"
#include "model/inputport.h"
#include "sim/simulator.h"

// The doomed components must still exist when this is called, because the walk reads m_pParent up
// the tree. For a gate in an IC that lies in a doomed IC, the third step finds the root and the
// event goes.
void DiscardEventsOf(CSimulator* simulator, const std::vector<CComponent*>& doomed) {
    if (simulator == nullptr || doomed.empty()) {
        return;
    }
    const std::unordered_set<const CComponent*> roots(doomed.begin(), doomed.end());
    // An event may target a component deep inside a doomed IC: its ancestors tell.
    // Every target of the editor's simulation is a component.
    simulator->DiscardEvents([&roots](const CSimTarget* target) {
        for (auto* c = static_cast<const CComponent*>(target); c != nullptr; c = c->m_pParent) {
            if (roots.count(c) != 0) {
                return true;
            }
        }
        return false;
    });
}

CEditHistory::CEditHistory(CComplexComponent* level) : m_pLevel(level) {}

// Deleting an action frees no component, as it holds plain pointers. Parked components belong to
// the history and go here; those on the level are left to the level.
CEditHistory::~CEditHistory() {
    m_actions.clear();
    for (CComponent* component : m_removed) {
        delete component;
    }
}

const CEditAction* CEditHistory::GetCurrent() const {
    return m_nCurrent >= 0 ? m_actions[m_nCurrent].get() : nullptr;
}

bool CEditHistory::IsParked(const CComponent* component) const {
    return m_removedIndex.count(component) != 0;
}

// The index maps a component to its position in m_removed. emplace refuses a second entry for the
// same component, so parking it twice does not lead to deleting it twice.
void CEditHistory::Park(CComponent* component) {
    if (m_removedIndex.emplace(component, m_removed.size()).second) {
        m_removed.push_back(component);
    }
    // Off the level nothing drives it, and the next rebuild may free the wire ports its
    // inputs were linked to while its pending events still read them; putting it back
    // rebuilds the links.
    for (CInputPort* in : component->m_inputs) {
        in->Disconnect();
    }
}

// Takes constant time at the cost of the order: with A, B, C parked, unparking A moves C to
// position 0 and leaves C, B.
void CEditHistory::Unpark(CComponent* component) {
    auto it = m_removedIndex.find(component);
    if (it == m_removedIndex.end()) {
        return;
    }
    // The last parked component fills the gap.
    CComponent* last = m_removed.back();
    m_removed[it->second] = last;
    m_removedIndex[last] = it->second;
    m_removed.pop_back();
    // This has to come after the index of `last` is written. When the component is itself the last
    // one, that write goes to its own entry, and erasing earlier would let the write insert it
    // again.
    m_removedIndex.erase(component);
}

void CEditHistory::AddToLevel(CComponent* component) {
    m_pLevel->AddChild(component);
}

// Only the list entry goes; m_pParent stays and nothing is deleted, so a caller that gets true
// must park the component or it has no owner.
bool CEditHistory::TakeFromLevel(CComponent* component) {
    auto& children = m_pLevel->m_children;
    auto it = std::find(children.rbegin(), children.rend(), component);
    if (it == children.rend()) {
        return false;
    }
    // base() of a reverse iterator points one past its element. With children A, B, C and B found,
    // it.base() is C and std::next(it).base() is B.
    children.erase(std::next(it).base());
    return true;
}

bool CEditHistory::IsOnLevel(const CComponent* component) const {
    // A component keeps its parent while it is parked, so the parking index decides.
    return component->m_pParent == m_pLevel && !IsParked(component);
}

// Parking within the loop makes IsOnLevel false for a component listed twice, so it is taken once.
// The result holds just what was really taken, and that is the list to give to PutBackGroup later.
std::vector<CComponent*> CEditHistory::TakeGroup(const std::vector<CComponent*>& components) {
    std::vector<CComponent*> taken;
    taken.reserve(components.size());
    for (CComponent* component : components) {
        if (IsOnLevel(component)) {
            Park(component);
            taken.push_back(component);
        }
    }
    m_pLevel->RemoveChildren(taken);
    return taken;
}

// Adds without checking, so it must get only components that are parked; one still on the level
// would be listed there twice.
void CEditHistory::PutBackGroup(const std::vector<CComponent*>& components) {
    m_pLevel->AddChildren(components);
    for (CComponent* component : components) {
        Unpark(component);
    }
}

void CEditHistory::OffsetMembers(const std::vector<CComponent*>& members, int dx, int dy) {
    for (CComponent* member : members) {
        member->Offset(dx, dy);
    }
}

// A component that is not among the level's children is left alone, since parking it would make
// the history delete something owned elsewhere.
void CEditHistory::ParkIfOnLevel(CComponent* component) {
    if (TakeFromLevel(component)) {
        Park(component);
    }
}

void CEditHistory::UnparkToLevel(CComponent* component) {
    Unpark(component);
    AddToLevel(component);
}

// m_pComponent is how undo, redo and the ownership function find the new component later.
void CEditHistory::Place(CEditAction& action, CComponent* component) {
    action.m_pComponent = component;
    action.m_pLevel = m_pLevel;
    AddToLevel(component);
}

// One row of the table. The functions are plain pointers, so the lambdas behind them cannot
// capture and get the history as an argument. `perform` runs once, when the action is recorded;
// `redo` runs only after an `undo`. `owned` lists what has to be destroyed when an undone action
// is dropped.
struct CEditHistory::ActionKind {
    int kind;
    void (*perform)(CEditHistory& history, CEditAction& action);
    void (*undo)(CEditHistory& history, CEditAction& action);
    void (*redo)(CEditHistory& history, CEditAction& action);
    void (*owned)(const CEditAction& action, std::vector<CComponent*>& out);
};

const CEditHistory::ActionKind& CEditHistory::KindOf(int kind) {
    using H = CEditHistory;
    using A = CEditAction;
    using Out = std::vector<CComponent*>;
    // A new component: parked when undone, back on the level when redone, and the
    // history's own while it is undone.
    static constexpr auto takeNew = [](H& h, A& a) { h.ParkIfOnLevel(a.m_pComponent); };
    // Redo brings back the same object instead of making a new one, because later actions in the
    // list may point to it. The check keeps a component that undo did not park from being added
    // twice.
    static constexpr auto putBackNew = [](H& h, A& a) {
        if (h.IsParked(a.m_pComponent)) {
            h.UnparkToLevel(a.m_pComponent);
        }
    };
    static constexpr auto ownsNew = [](const A& a, Out& out) { out.push_back(a.m_pComponent); };
    // Deletions put their components back when undone; a move owns its members' list only.
    static constexpr auto ownsNothing = [](const A&, Out&) {};
    static constexpr auto nothing = [](H&, A&) {};
    static constexpr auto frame = [](const A& a) { return CComponentFrame(a.m_nX, a.m_nY); };
    // Serves as perform and as redo. Each run makes a new segment and stores its pointer, so the
    // next undo removes the right one.
    static constexpr auto extend = [](H&, A& a) {
        a.m_pSegment =
            a.m_pFirstWire->AddSegment(a.m_ptStart.x, a.m_ptStart.y, a.m_ptEnd.x, a.m_ptEnd.y);
    };
    // A rename swaps the component's name with the one the action keeps, in every direction.
    static constexpr auto swapName = [](H&, A& a) {
        // The old name must be read before SetName replaces it. Renaming A to B leaves B on the
        // component and A in the action; undo runs the same code and reverses the two.
        std::string current = a.m_pComponent->GetName();
        a.m_pComponent->SetName(a.m_strName);
        a.m_strName = std::move(current);
    };
    // Swapping twice restores both sides, so one function serves all three directions. The vectors
    // change places whole, without copying words.
    static constexpr auto swapMemory = [](H&, A& a) {
        if (auto* memory = KindCast<CLibraryDevice>(a.m_pComponent))
            memory->m_state.memory.swap(a.m_memory);
    };
    // A width swaps likewise; a display's format goes first, as its size follows both.
    static constexpr auto swapWidth = [](H&, A& a) {
        const int width = GetSettableWidth(a.m_pComponent);
        // For a number display the swap puts the new format in the display and leaves the old one
        // in `format`. For other parts `format` goes back into the action unchanged.
        int format = a.m_nFormat;
        if (a.m_pComponent->GetKind() == ComponentKind::NUMBER_DISPLAY) {
            auto* display = static_cast<CIoDevice*>(a.m_pComponent);
            std::swap(format, display->m_nFormat);
        }
        SetSettableWidth(a.m_pComponent, a.m_nWidth);
        a.m_nWidth = width;
        a.m_nFormat = format;
    };
    // Library settings swap likewise; the ports follow them and the connections are built
    // again by the change. The words go back as they were, whatever the new size made of them.
    static constexpr auto swapLibrary = [](H&, A& a) {
        auto* device = KindCast<CLibraryDevice>(a.m_pComponent);
        if (device == nullptr) {
            return;
        }
        // Settings and words are both copied before SetSettings, which may change the memory to
        // fit the new settings.
        CLibrarySettings settings = device->GetSettings();
        std::vector<std::uint64_t> memory = device->m_state.memory;
        device->SetSettings(a.m_librarySettings);
        // False only on the first run. Going from settings S1 with words W1 to S2 stores S1 and W1
        // in the action; undo then applies S1, puts W1 back and keeps the words held under S2 for
        // redo.
        if (a.m_bHasLibraryMemory) {
            device->m_state.memory = std::move(a.m_libraryMemory);
        }
        device->ResetState();
        a.m_librarySettings = std::move(settings);
        a.m_libraryMemory = std::move(memory);
        a.m_bHasLibraryMemory = true;
    };
    // The wires a move stretched take their other shape, in either direction.
    static constexpr auto SwapStretch = [](A& a) {
        if (a.m_pStretch != nullptr) {
            a.m_pStretch->Swap();
        }
    };
    // The two wires are parked, not deleted, so that undo can return them and the joined wire can
    // still be built from them.
    static constexpr auto takeJoined = [](H& h, A& a) {
        for (CWire* wire : {a.m_pSecondWire, a.m_pFirstWire}) {
            h.ParkIfOnLevel(wire);
        }
    };

    // Columns are kind, perform, undo, redo and owned. The order of the rows does not matter, as
    // they are looked up by kind.
    static const ActionKind kinds[] = {
        {ACTION_INSERT_GATE,
         [](H& h, A& a) { h.Place(a, new CGate(h.m_pLevel, frame(a), "X", a.m_nComponentKind)); },
         takeNew, putBackNew, ownsNew},
        {ACTION_INSERT_DEVICE,
         [](H& h, A& a) {
             h.Place(a, new CIoDevice(h.m_pLevel, frame(a), "X", a.m_nComponentKind));
         },
         takeNew, putBackNew, ownsNew},
        {ACTION_INSERT_SEQUENTIAL,
         [](H& h, A& a) {
             h.Place(a, new CSequentialDevice(h.m_pLevel, frame(a), "X", a.m_nComponentKind));
         },
         takeNew, putBackNew, ownsNew},
        {ACTION_INSERT_WIRING,
         [](H& h, A& a) {
             // Any wiring kind other than WIRING_TUNNEL makes a splitter.
             if (a.m_nComponentKind == WIRING_TUNNEL) {
                 h.Place(a, new CTunnel(h.m_pLevel, frame(a), "X"));
             } else {
                 h.Place(a, new CSplitter(h.m_pLevel, frame(a), "X"));
             }
         },
         takeNew, putBackNew, ownsNew},
        {ACTION_INSERT_LIBRARY,
         [](H& h, A& a) {
             h.Place(a, new CLibraryDevice(h.m_pLevel, frame(a), "X", a.m_nComponentKind));
         },
         takeNew, putBackNew, ownsNew},
        {ACTION_NEW_WIRE,
         [](H& h, A& a) {
             auto* wire = new CWire(h.m_pLevel, CComponentFrame(0, 0), "X");
             // The segment is added before Place, so the wire has its shape when it joins the
             // level.
             a.m_pSegment =
                 wire->AddSegment(a.m_ptStart.x, a.m_ptStart.y, a.m_ptEnd.x, a.m_ptEnd.y);
             h.Place(a, wire);
         },
         takeNew, putBackNew, ownsNew},
        {ACTION_DELETE,
         [](H& h, A& a) {
             a.m_pLevel = h.m_pLevel;
             // If the component was not on the level, undo and redo do nothing; otherwise undo
             // would add something that was never taken.
             a.m_bTaken = h.TakeFromLevel(a.m_pComponent);
             if (a.m_bTaken) {
                 h.Park(a.m_pComponent);
             }
         },
         [](H& h, A& a) {
             if (a.m_bTaken) {
                 h.UnparkToLevel(a.m_pComponent);
             }
         },
         [](H& h, A& a) {
             if (a.m_bTaken) {
                 h.ParkIfOnLevel(a.m_pComponent);
             }
         },
         ownsNothing},
        {ACTION_EXTEND_WIRE, extend,
         [](H&, A& a) {
             a.m_pFirstWire->RemoveSegment(a.m_pSegment);
             // The removed segment is not referred to any more; redo stores a new one.
             a.m_pSegment = nullptr;
         },
         extend, ownsNothing},
        {ACTION_DELETE_GROUP,
         [](H& h, A& a) {
             // If one of three members is not on the level, m_taken holds two, and undo and redo
             // work on those two only.
             a.m_taken = h.TakeGroup(a.m_pGroup->m_children);
             // The group copy was never on the level; parking it is what makes the history its
             // owner. Its members are on the level again while the action is undone, so `owned`
             // names only the copy.
             h.Park(a.m_pGroup);
         },
         [](H& h, A& a) { h.PutBackGroup(a.m_taken); },
         [](H& h, A& a) { a.m_taken = h.TakeGroup(a.m_taken); },
         [](const A& a, Out& out) { out.push_back(a.m_pGroup); }},
        {ACTION_JOIN_WIRES,
         [](H& h, A& a) {
             takeJoined(h, a);
             auto* joined = new CWire(*a.m_pFirstWire, *a.m_pSecondWire);
             a.m_pSegment =
                 joined->AddSegment(a.m_ptStart.x, a.m_ptStart.y, a.m_ptEnd.x, a.m_ptEnd.y);
             h.Place(a, joined);
         },
         [](H& h, A& a) {
             for (CWire* wire : {a.m_pSecondWire, a.m_pFirstWire}) {
                 if (h.IsParked(wire)) {
                     h.UnparkToLevel(wire);
                 }
             }
             h.ParkIfOnLevel(a.m_pComponent);
         },
         [](H& h, A& a) {
             takeJoined(h, a);
             // The joined wire from the first run returns, so later actions that extend or delete
             // it still point to a live wire.
             h.UnparkToLevel(a.m_pComponent);
         },
         ownsNew},
        {ACTION_PASTE_GROUP,
         [](H& h, A& a) {
             a.m_taken = a.m_pGroup->m_children;
             for (CComponent* component : a.m_taken) {
                 // TakeGroup accepts only components whose parent is this level, so undo depends
                 // on this being set.
                 component->m_pParent = h.m_pLevel;
             }
             h.m_pLevel->AddChildren(a.m_taken);
             h.Park(a.m_pGroup);
         },
         [](H& h, A& a) { a.m_taken = h.TakeGroup(a.m_taken); },
         [](H& h, A& a) { h.PutBackGroup(a.m_taken); },
         [](const A& a, Out& out) {
             // While the paste is undone its members are parked and belong to nobody else, so they
             // go together with the group copy.
             out.insert(out.end(), a.m_taken.begin(), a.m_taken.end());
             out.push_back(a.m_pGroup);
         }},
        {ACTION_RENAME, swapName, swapName, swapName, ownsNothing},
        {ACTION_SET_WIDTH, swapWidth, swapWidth, swapWidth, ownsNothing},
        {ACTION_SET_LIBRARY, swapLibrary, swapLibrary, swapLibrary, ownsNothing},
        {ACTION_SET_MEMORY, swapMemory, swapMemory, swapMemory, ownsNothing},
        // The move has happened on screen already when it is recorded.
        {ACTION_MOVE_GROUP, nothing,
         [](H&, A& a) {
             // The stored offset is the way back, so undo adds it and redo subtracts it.
             OffsetMembers(*a.m_pMoved, a.m_nDx, a.m_nDy);
             SwapStretch(a);
         },
         [](H&, A& a) {
             OffsetMembers(*a.m_pMoved, -a.m_nDx, -a.m_nDy);
             SwapStretch(a);
         },
         ownsNothing},
    };
    // A kind without a row changes nothing.
    static const ActionKind none{0, nothing, nothing, nothing, ownsNothing};
    // Looked up for every undo and redo: the rows by kind, made once.
    static const std::vector<const ActionKind*> byKind = [] {
        int largest = 0;
        for (const ActionKind& row : kinds) {
            largest = std::max(largest, row.kind);
        }
        // Kinds without a row point to `none`. The largest kind is 18, which gives 19 entries,
        // with 0, 2 and 5 as gaps.
        std::vector<const ActionKind*> index(largest + 1, &none);
        for (const ActionKind& row : kinds) {
            index[row.kind] = &row;
        }
        return index;
    }();
    // The range check gives negative kinds and those past the largest row the do-nothing row as
    // well.
    return kind >= 0 && kind < static_cast<int>(byKind.size()) ? *byKind[kind] : none;
}

// Has to run before the new action is appended, while m_nCurrent still points to the one before
// it. The lists are compared element by element, so the same members in another order keep their
// own list.
void CEditHistory::ShareMovedList(CEditAction* action) const {
    if (action->m_nKind != ACTION_MOVE_GROUP || m_nCurrent < 0) {
        return;
    }
    const CEditAction* previous = m_actions[m_nCurrent].get();
    // Dragging one selection again and again keeps one member list, not one per drag.
    if (previous->m_nKind == ACTION_MOVE_GROUP && *previous->m_pMoved == *action->m_pMoved) {
        action->m_pMoved = previous->m_pMoved;
    }
}

// Takes ownership at once. The undone tail goes before the new action is performed: with five
// actions and m_nCurrent at 2, actions 4 and 3 give up their components, three actions stay and
// the new one gets index 3.
void CEditHistory::Record(CEditAction* action) {
    std::unique_ptr<CEditAction> owned(action);
    if (CanRedo()) {
        std::vector<CComponent*> doomed;
        // The index is signed because m_nCurrent may be -1, in which case the loop runs down to 0
        // and drops every action.
        for (long i = static_cast<long>(m_actions.size()) - 1; i > m_nCurrent; --i) {
            const CEditAction& undone = *m_actions[i];
            KindOf(undone.m_nKind).owned(undone, doomed);
        }
        // The components were collected while their actions still existed, since the actions hold
        // the only lists of what they own.
        Destroy(doomed);
        m_actions.resize(m_nCurrent + 1);
    }
    KindOf(action->m_nKind).perform(*this, *action);
    ShareMovedList(action);
    m_actions.push_back(std::move(owned));
    m_nCurrent = static_cast<long>(m_actions.size()) - 1;
}

// Lets a further drag join the last move instead of adding an action. It works only if `move` is
// the action in effect and nothing is undone after it; on false nothing has changed. `move` is
// dereferenced only after it is known to be the current action.
bool CEditHistory::ExtendMove(const CEditAction* move, int dx, int dy) {
    if (move == nullptr || GetCurrent() != move || CanRedo() ||
        move->m_nKind != ACTION_MOVE_GROUP) {
        return false;
    }
    CEditAction& action = *m_actions[m_nCurrent];
    // The offset is the way back, so more movement forward is subtracted: a drag of 30 is stored
    // as -30, and 20 more make it -50.
    action.m_nDx -= dx;
    action.m_nDy -= dy;
    return true;
}

// Needs m_nCurrent to be at least 0; there is no check here.
void CEditHistory::Undo() {
    CEditAction& action = *m_actions[m_nCurrent--];
    KindOf(action.m_nKind).undo(*this, action);
}

// Needs an undone action after m_nCurrent, which the caller has to make sure of.
void CEditHistory::Redo() {
    CEditAction& action = *m_actions[++m_nCurrent];
    KindOf(action.m_nKind).redo(*this, action);
}

// Components that are not parked are skipped, because they belong to the level.
void CEditHistory::Destroy(const std::vector<CComponent*>& components) {
    std::vector<CComponent*> parked;
    parked.reserve(components.size());
    for (CComponent* component : components) {
        if (IsParked(component)) {
            parked.push_back(component);
        }
    }
    if (parked.empty()) {
        return;
    }
    if (m_beforeDestroy) {
        // Called once for all of them before the first is deleted, so the receiver can still read
        // them and their parents.
        m_beforeDestroy(parked);
    }
    for (CComponent* component : parked) {
        // Without this the parking list would keep a dangling pointer, which Reset or the
        // destructor would delete again.
        Unpark(component);
        delete component;
    }
}

// Starts an empty history on another level. The old level and its children are not deleted here,
// only what was parked.
void CEditHistory::Reset(CComplexComponent* level) {
    m_pLevel = level;
    if (!m_removed.empty() && m_beforeDestroy) {
        m_beforeDestroy(m_removed);
    }
    for (CComponent* component : m_removed) {
        delete component;
    }
    // The loop above deletes without unparking, so the list and its index are emptied together
    // here.
    m_removed.clear();
    m_removedIndex.clear();
    m_actions.clear();
    m_nCurrent = -1;
}
