#include "document/edithistory.h"

#include <algorithm>
#include <unordered_set>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "sim/simulator.h"

void DiscardEventsOf(CSimulator* simulator, const std::vector<CComponent*>& doomed) {
    if (simulator == nullptr || doomed.empty()) {
        return;
    }
    const std::unordered_set<const CComponent*> roots(doomed.begin(), doomed.end());
    // An event may target a component deep inside a doomed IC: its ancestors tell.
    simulator->DiscardEvents([&roots](const CComponent* target) {
        for (const CComponent* c = target; c != nullptr; c = c->m_pParent) {
            if (roots.count(c) != 0) {
                return true;
            }
        }
        return false;
    });
}

CEditHistory::CEditHistory(CComplexComponent* level) : m_pLevel(level) {}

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

void CEditHistory::Park(CComponent* component) {
    if (m_removedIndex.emplace(component, m_removed.size()).second) {
        m_removed.push_back(component);
    }
}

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
    m_removedIndex.erase(component);
}

void CEditHistory::AddToLevel(CComponent* component) {
    m_pLevel->AddChild(component);
}

bool CEditHistory::TakeFromLevel(CComponent* component) {
    auto& children = m_pLevel->m_children;
    auto it = std::find(children.rbegin(), children.rend(), component);
    if (it == children.rend()) {
        return false;
    }
    children.erase(std::next(it).base());
    return true;
}

bool CEditHistory::IsOnLevel(const CComponent* component) const {
    // A component keeps its parent while it is parked, so the parking index decides.
    return component->m_pParent == m_pLevel && !IsParked(component);
}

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

void CEditHistory::Perform(CEditAction* action) {
    CComplexComponent* level = m_pLevel;
    const CComponentFrame frame(action->m_nX, action->m_nY);
    switch (action->m_nKind) {
        case ACTION_INSERT_GATE:
            action->m_pComponent = new CGate(level, frame, "X", action->m_nComponentKind);
            break;
        case ACTION_INSERT_DEVICE:
            action->m_pComponent = new CIoDevice(level, frame, "X", action->m_nComponentKind);
            break;
        case ACTION_INSERT_SEQUENTIAL:
            action->m_pComponent =
                new CSequentialDevice(level, frame, "X", action->m_nComponentKind);
            break;
        case ACTION_DELETE:
            action->m_pLevel = level;
            action->m_bTaken = TakeFromLevel(action->m_pComponent);
            if (action->m_bTaken) {
                Park(action->m_pComponent);
            }
            return;
        case ACTION_NEW_WIRE: {
            auto* wire = new CWire(level, CComponentFrame(0, 0), "X");
            action->m_pSegment = wire->AddSegment(action->m_ptStart.x, action->m_ptStart.y,
                                                  action->m_ptEnd.x, action->m_ptEnd.y);
            action->m_pComponent = wire;
            break;
        }
        case ACTION_EXTEND_WIRE:
            action->m_pSegment = action->m_pFirstWire->AddSegment(
                action->m_ptStart.x, action->m_ptStart.y, action->m_ptEnd.x, action->m_ptEnd.y);
            return;
        case ACTION_DELETE_GROUP:
            action->m_taken = TakeGroup(action->m_pGroup->m_children);
            Park(action->m_pGroup);
            return;
        case ACTION_JOIN_WIRES: {
            for (CWire* wire : {action->m_pSecondWire, action->m_pFirstWire}) {
                if (TakeFromLevel(wire)) {
                    Park(wire);
                }
            }
            auto* joined = new CWire(*action->m_pFirstWire, *action->m_pSecondWire);
            action->m_pSegment = joined->AddSegment(action->m_ptStart.x, action->m_ptStart.y,
                                                    action->m_ptEnd.x, action->m_ptEnd.y);
            action->m_pComponent = joined;
            break;
        }
        case ACTION_PASTE_GROUP:
            action->m_taken = action->m_pGroup->m_children;
            for (CComponent* component : action->m_taken) {
                component->m_pParent = level;
            }
            level->AddChildren(action->m_taken);
            Park(action->m_pGroup);
            return;
        default:  // ACTION_MOVE_GROUP: the move has happened on screen already
            return;
    }
    action->m_pLevel = level;
    AddToLevel(action->m_pComponent);
}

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

void CEditHistory::Record(CEditAction* action) {
    std::unique_ptr<CEditAction> owned(action);
    if (CanRedo()) {
        std::vector<CComponent*> doomed;
        for (long i = static_cast<long>(m_actions.size()) - 1; i > m_nCurrent; --i) {
            CollectOwnedWhenUndone(m_actions[i].get(), doomed);
        }
        Destroy(doomed);
        m_actions.resize(m_nCurrent + 1);
    }
    Perform(action);
    ShareMovedList(action);
    m_actions.push_back(std::move(owned));
    m_nCurrent = static_cast<long>(m_actions.size()) - 1;
}

void CEditHistory::Undo() {
    CEditAction* action = m_actions[m_nCurrent--].get();
    switch (action->m_nKind) {
        case ACTION_INSERT_GATE:
        case ACTION_INSERT_DEVICE:
        case ACTION_INSERT_SEQUENTIAL:
        case ACTION_NEW_WIRE:
            if (TakeFromLevel(action->m_pComponent)) {
                Park(action->m_pComponent);
            }
            break;
        case ACTION_DELETE:
            if (action->m_bTaken) {
                Unpark(action->m_pComponent);
                AddToLevel(action->m_pComponent);
            }
            break;
        case ACTION_EXTEND_WIRE:
            action->m_pFirstWire->RemoveSegment(action->m_pSegment);
            action->m_pSegment = nullptr;
            break;
        case ACTION_DELETE_GROUP:
            PutBackGroup(action->m_taken);
            break;
        case ACTION_JOIN_WIRES:
            for (CWire* wire : {action->m_pSecondWire, action->m_pFirstWire}) {
                if (IsParked(wire)) {
                    Unpark(wire);
                    AddToLevel(wire);
                }
            }
            if (TakeFromLevel(action->m_pComponent)) {
                Park(action->m_pComponent);
            }
            break;
        case ACTION_PASTE_GROUP:
            action->m_taken = TakeGroup(action->m_taken);
            break;
        case ACTION_MOVE_GROUP:
            OffsetMembers(*action->m_pMoved, action->m_nDx, action->m_nDy);
            break;
    }
}

void CEditHistory::Redo() {
    CEditAction* action = m_actions[++m_nCurrent].get();
    switch (action->m_nKind) {
        case ACTION_INSERT_GATE:
        case ACTION_INSERT_DEVICE:
        case ACTION_INSERT_SEQUENTIAL:
        case ACTION_NEW_WIRE:
            if (IsParked(action->m_pComponent)) {
                Unpark(action->m_pComponent);
                AddToLevel(action->m_pComponent);
            }
            break;
        case ACTION_DELETE:
            if (action->m_bTaken && TakeFromLevel(action->m_pComponent)) {
                Park(action->m_pComponent);
            }
            break;
        case ACTION_EXTEND_WIRE:
            Perform(action);
            break;
        case ACTION_DELETE_GROUP:
            action->m_taken = TakeGroup(action->m_taken);
            break;
        case ACTION_JOIN_WIRES:
            for (CWire* wire : {action->m_pSecondWire, action->m_pFirstWire}) {
                if (TakeFromLevel(wire)) {
                    Park(wire);
                }
            }
            Unpark(action->m_pComponent);
            AddToLevel(action->m_pComponent);
            break;
        case ACTION_PASTE_GROUP:
            PutBackGroup(action->m_taken);
            break;
        case ACTION_MOVE_GROUP:
            OffsetMembers(*action->m_pMoved, -action->m_nDx, -action->m_nDy);
            break;
    }
}

void CEditHistory::CollectOwnedWhenUndone(const CEditAction* action,
                                          std::vector<CComponent*>& out) const {
    switch (action->m_nKind) {
        case ACTION_INSERT_GATE:
        case ACTION_INSERT_DEVICE:
        case ACTION_INSERT_SEQUENTIAL:
        case ACTION_NEW_WIRE:
        case ACTION_JOIN_WIRES:
            out.push_back(action->m_pComponent);
            break;
        case ACTION_PASTE_GROUP:
            out.insert(out.end(), action->m_taken.begin(), action->m_taken.end());
            out.push_back(action->m_pGroup);
            break;
        case ACTION_DELETE_GROUP:
            out.push_back(action->m_pGroup);
            break;
        default:  // deletions put their components back when undone; a move owns its group
            break;
    }
}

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
        m_beforeDestroy(parked);
    }
    for (CComponent* component : parked) {
        Unpark(component);
        delete component;
    }
}

void CEditHistory::Reset(CComplexComponent* level) {
    m_pLevel = level;
    if (!m_removed.empty() && m_beforeDestroy) {
        m_beforeDestroy(m_removed);
    }
    for (CComponent* component : m_removed) {
        delete component;
    }
    m_removed.clear();
    m_removedIndex.clear();
    m_actions.clear();
    m_nCurrent = -1;
}
