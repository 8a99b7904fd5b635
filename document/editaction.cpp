/*
 * Makes edit actions on the heap; a factory stores only the operands of its kind and leaves the
 * level untouched. The work starts when the action reaches CEditHistory::Record, which picks the
 * functions for m_nKind and takes over the pointer, so until then the caller owns it. Fields that
 * a kind does not use keep their defaults from the class.
 */
#include "document/editaction.h"

#include "components/complexcomponent.h"
#include "document/wirestretch.h"

// The point is kept as plain numbers, from which the history makes the frame of the new component.
// m_pComponent stays null until the action is performed.
CEditAction* CEditAction::Insert(int kind, int componentKind, CPoint at) {
    auto* action = new CEditAction(kind);
    action->m_nComponentKind = componentKind;
    action->m_nX = at.x;
    action->m_nY = at.y;
    return action;
}

CEditAction* CEditAction::InsertGate(int gateKind, CPoint at) {
    return Insert(ACTION_INSERT_GATE, gateKind, at);
}

CEditAction* CEditAction::InsertDevice(int deviceKind, CPoint at) {
    return Insert(ACTION_INSERT_DEVICE, deviceKind, at);
}

CEditAction* CEditAction::InsertSequential(int sequentialKind, CPoint at) {
    return Insert(ACTION_INSERT_SEQUENTIAL, sequentialKind, at);
}

CEditAction* CEditAction::InsertWiring(int wiringKind, CPoint at) {
    return Insert(ACTION_INSERT_WIRING, wiringKind, at);
}

CEditAction* CEditAction::InsertLibrary(int libraryKind, CPoint at) {
    return Insert(ACTION_INSERT_LIBRARY, libraryKind, at);
}

// The component need not be on the level: performing the action notes in m_bTaken whether it was
// found there.
CEditAction* CEditAction::Delete(CComponent* component) {
    auto* action = new CEditAction(ACTION_DELETE);
    action->m_pComponent = component;
    return action;
}

CEditAction* CEditAction::NewWire(CPoint start, CPoint end) {
    auto* action = new CEditAction(ACTION_NEW_WIRE);
    action->m_ptStart = start;
    action->m_ptEnd = end;
    return action;
}

CEditAction* CEditAction::ExtendWire(CWire* wire, CPoint start, CPoint end) {
    auto* action = new CEditAction(ACTION_EXTEND_WIRE);
    action->m_pFirstWire = wire;
    action->m_ptStart = start;
    action->m_ptEnd = end;
    return action;
}

// Neither wire changes here. Performing parks both and builds a third wire from them, which lets
// undo bring the two back as they were.
CEditAction* CEditAction::JoinWires(CWire* first, CWire* second, CPoint start, CPoint end) {
    auto* action = new CEditAction(ACTION_JOIN_WIRES);
    action->m_pFirstWire = first;
    action->m_pSecondWire = second;
    action->m_ptStart = start;
    action->m_ptEnd = end;
    return action;
}

CComplexComponent* CEditAction::CopyGroup(const CComplexComponent* group) {
    auto* copy = new CComplexComponent(*group);
    copy->m_bSharedChildren = true;
    // A group passes moves on to its members, whatever the group it was copied from said.
    copy->m_pFrame->status = STATUS_VISIBLE;
    return copy;
}

CEditAction* CEditAction::DeleteGroup(const CComplexComponent* group) {
    auto* action = new CEditAction(ACTION_DELETE_GROUP);
    action->m_pGroup = CopyGroup(group);
    return action;
}

// Afterwards neither the group nor the copy owns the members, so the action has to be recorded for
// them to get an owner again: performing it makes them children of the level.
CEditAction* CEditAction::PasteGroup(CComplexComponent* group) {
    auto* action = new CEditAction(ACTION_PASTE_GROUP);
    action->m_pGroup = CopyGroup(group);
    group->m_bSharedChildren = true;
    return action;
}

// The member list is copied, so the group may change or go away after this call.
CEditAction* CEditAction::MoveGroup(const CComplexComponent* group, int dx, int dy) {
    auto* action = new CEditAction(ACTION_MOVE_GROUP);
    action->m_pMoved = std::make_shared<const std::vector<CComponent*>>(group->m_children);
    action->m_nDx = dx;
    action->m_nDy = dy;
    return action;
}

CEditAction* CEditAction::SetWidth(CComponent* component, int width, int format) {
    auto* action = new CEditAction(ACTION_SET_WIDTH);
    action->m_pComponent = component;
    action->m_nWidth = width;
    action->m_nFormat = format;
    return action;
}

// m_bHasLibraryMemory stays false here, so the first swap has no words to put back and keeps those
// that the new settings give.
CEditAction* CEditAction::SetLibrary(CComponent* device, const CLibrarySettings& settings) {
    auto* action = new CEditAction(ACTION_SET_LIBRARY);
    action->m_pComponent = device;
    action->m_librarySettings = settings;
    return action;
}

CEditAction* CEditAction::MoveGroup(const std::vector<CComponent*>& members, int dx, int dy,
                                    std::shared_ptr<CWireStretch> stretch) {
    auto* action = new CEditAction(ACTION_MOVE_GROUP);
    action->m_pMoved = std::make_shared<const std::vector<CComponent*>>(members);
    action->m_nDx = dx;
    action->m_nDy = dy;
    action->m_pStretch = std::move(stretch);
    return action;
}

// The vector is later swapped in whole, so its length becomes the length of the memory too.
CEditAction* CEditAction::SetMemory(CComponent* memory, std::vector<std::uint64_t> words) {
    auto* action = new CEditAction(ACTION_SET_MEMORY);
    action->m_pComponent = memory;
    action->m_memory = std::move(words);
    return action;
}

CEditAction* CEditAction::Rename(CComponent* component, const std::string& name) {
    auto* action = new CEditAction(ACTION_RENAME);
    action->m_pComponent = component;
    action->m_strName = name;
    return action;
}
