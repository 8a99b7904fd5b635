#include "editor/movetool.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"

void CMoveTool::Press(CPoint at) {
    m_ptLastMove = at;
    m_bMoving = false;
    m_view.BeginDrag(this);
}

void CMoveTool::Follow(CPoint p) {
    CComplexComponent* selection = m_view.GetSelection();
    const int dx = p.x - m_ptLastMove.x;
    const int dy = p.y - m_ptLastMove.y;
    m_view.GetDocument()->Change(CHANGE_STRUCTURE,
                                 [selection, dx, dy] { selection->Offset(dx, dy); });
    m_ptLastMove = p;
}

void CMoveTool::OnMove(CPoint /*device*/, const Hit& hit) {
    const CPoint p = hit.snapped;
    if (!m_bMoving && p != m_ptLastMove) {
        m_ptPress = m_ptLastMove;
        m_bMoving = true;
    }
    if (m_bMoving && p != m_ptLastMove) {
        Follow(p);
        m_view.Repaint();
    }
}

void CMoveTool::OnRelease(unsigned /*flags*/, const Hit& hit) {
    const bool moved = m_bMoving;
    m_bMoving = false;
    m_view.EndDrag();
    if (!moved)
        return;
    const CPoint p = hit.snapped;
    CComplexComponent* selection = m_view.GetSelection();
    const CPoint step{p.x - m_ptLastMove.x, p.y - m_ptLastMove.y};
    m_ptLastMove = p;
    // The last step and the record of the whole drag are one change.
    m_view.GetDocument()->Record(
        CEditAction::MoveGroup(selection, m_ptPress.x - p.x, m_ptPress.y - p.y),
        [selection, step] { selection->Offset(step.x, step.y); });
    m_view.Repaint();
}

void CMoveTool::Finish() {
    if (!IsDragging())
        return;
    const bool moved = m_bMoving;
    m_bMoving = false;
    m_view.EndDrag();
    if (moved) {
        // The way back of the move made so far, as the button release would record it.
        m_view.RecordAction(CEditAction::MoveGroup(
            m_view.GetSelection(), m_ptPress.x - m_ptLastMove.x, m_ptPress.y - m_ptLastMove.y));
    }
}
