#include "editor/movetool.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"

void CMoveTool::OnMove(CTavexView& view, CPoint /*device*/, const Hit& hit) {
    const CPoint p = hit.snapped;
    if (view.m_nDrag == STATE_PRESSED_ON_SELECTION && p != view.m_ptLastMove) {
        view.m_ptPress = view.m_ptLastMove;
        view.m_nDrag = STATE_MOVING_SELECTION;
    }
    if (view.m_nDrag == STATE_MOVING_SELECTION && p != view.m_ptLastMove) {
        view.m_pSelection->Offset(p.x - view.m_ptLastMove.x, p.y - view.m_ptLastMove.y);
        view.m_ptLastMove = p;
        view.RebuildConnections();
        view.Repaint();
    }
}

void CMoveTool::OnRelease(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    const bool moved = view.m_nDrag == STATE_MOVING_SELECTION;
    view.m_nDrag = 0;
    if (!moved)
        return;
    const CPoint p = hit.snapped;
    view.m_pSelection->Offset(p.x - view.m_ptLastMove.x, p.y - view.m_ptLastMove.y);
    view.m_ptLastMove = p;
    view.RecordAction(
        CEditAction::MoveGroup(view.m_pSelection, view.m_ptPress.x - p.x, view.m_ptPress.y - p.y));
}
