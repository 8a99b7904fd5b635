/*
 * Shifts the selected components and the carried wires by the same steps and sums these up.
 * Stretched wires are shaped from the sum, and one record covers the whole move.
 */
#include "editor/selectionmove.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"
#include "document/wirestretch.h"

CSelectionMove::CSelectionMove(CComplexComponent* level, const std::vector<CComponent*>& selected,
                               bool withWires)
    : m_selected(selected), m_members(selected) {
    if (!withWires)
        return;
    auto stretch = std::make_shared<CWireStretch>(level, selected);
    if (stretch->IsEmpty())
        return;
    const std::vector<CComponent*>& carried = stretch->GetCarried();
    m_members.insert(m_members.end(), carried.begin(), carried.end());
    m_pStretch = std::move(stretch);
}

void CSelectionMove::Step(int dx, int dy) {
    for (CComponent* member : m_members) {
        member->Offset(dx, dy);
    }
    m_total.x += dx;
    m_total.y += dy;
    if (m_pStretch != nullptr)
        m_pStretch->Stretch(m_total.x, m_total.y);
}

CEditAction* CSelectionMove::MakeAction(CPoint still) const {
    // Negated, since the record leads back: a total of (20, 0) with (10, 0) still to come gives
    // (-30, 0).
    return CEditAction::MoveGroup(m_members, -(m_total.x + still.x), -(m_total.y + still.y),
                                  m_pStretch);
}
