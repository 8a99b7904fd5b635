#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CComplexComponent;
class CComponent;
class CEditAction;
class CSimulator;

// Called with components (each with everything inside it) just before they are destroyed.
using CBeforeDestroy = std::function<void(const std::vector<CComponent*>& doomed)>;

// Drops the simulator's pending events for the doomed components and everything inside them.
void DiscardEventsOf(CSimulator* simulator, const std::vector<CComponent*>& doomed);

// The undo and redo record of one level, without limit of depth. Components that actions
// take out of the level are parked here, so that undo and redo put the very same objects
// back. Every component of the tree is owned either by its parent's child list or by the
// parking list, never by both.
class CEditHistory {
public:
    explicit CEditHistory(CComplexComponent* level);
    ~CEditHistory();
    CEditHistory(const CEditHistory&) = delete;
    CEditHistory& operator=(const CEditHistory&) = delete;

    bool CanUndo() const { return m_nCurrent >= 0; }
    bool CanRedo() const { return m_nCurrent + 1 < static_cast<long>(m_actions.size()); }
    // Takes ownership: discards the redo branch, performs the action and appends it.
    void Record(CEditAction* action);
    // The members of `move`, the last action and a move, went (dx, dy) further: its way back
    // grows by as much. False, changing nothing, when `move` is not the last action.
    bool ExtendMove(const CEditAction* move, int dx, int dy);
    // Only while CanUndo / CanRedo hold.
    void Undo();
    void Redo();
    // Binds to `level` and forgets every action and parked component.
    void Reset(CComplexComponent* level);

    // Told before parked components are destroyed (a discarded redo branch, a reset), so that
    // a running simulation can drop their events. Not called while the history is destroyed.
    void SetBeforeDestroy(CBeforeDestroy beforeDestroy) {
        m_beforeDestroy = std::move(beforeDestroy);
    }

    CComplexComponent* GetLevel() const { return m_pLevel; }
    bool IsParked(const CComponent* component) const;
    std::size_t GetParkedCount() const { return m_removed.size(); }
    std::size_t GetActionCount() const { return m_actions.size(); }
    // The last performed action, or null when every action is undone.
    const CEditAction* GetCurrent() const;

private:
    // What one kind of action does: carried out when recorded, undone, redone, and the
    // parked components it alone owns while undone. One row per kind, so a new kind of
    // action is one more row (in edithistory.cpp).
    struct ActionKind;
    static const ActionKind& KindOf(int kind);

    static void OffsetMembers(const std::vector<CComponent*>& members, int dx, int dy);
    void ShareMovedList(CEditAction* action) const;
    void Park(CComponent* component);
    void Unpark(CComponent* component);
    // Appends to the level.
    void AddToLevel(CComponent* component);
    // Unlinks from the level, searching from the tail where new components sit.
    bool TakeFromLevel(CComponent* component);
    // Takes from the level and parks, when it is on the level.
    void ParkIfOnLevel(CComponent* component);
    // Unparks and appends to the level.
    void UnparkToLevel(CComponent* component);
    // The action's new component goes onto the level.
    void Place(CEditAction& action, CComponent* component);
    // Whether the component is a child of the level now.
    bool IsOnLevel(const CComponent* component) const;
    // Parks and unlinks each listed component that is on the level; returns those.
    std::vector<CComponent*> TakeGroup(const std::vector<CComponent*>& components);
    void PutBackGroup(const std::vector<CComponent*>& components);
    void Destroy(const std::vector<CComponent*>& components);

    // Parked components with each one's place, for removal in constant time.
    std::vector<CComponent*> m_removed;
    std::unordered_map<const CComponent*, std::size_t> m_removedIndex;
    std::vector<std::unique_ptr<CEditAction>> m_actions;
    // Index of the last performed action; -1 for none.
    long m_nCurrent = -1;
    CComplexComponent* m_pLevel;
    CBeforeDestroy m_beforeDestroy;
};
