#include "editor/movetool.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "editor/viewwindow.h"

void CMoveTool::Press(CPoint at, unsigned flags) {
    m_ptLastMove = at;
    m_pMove.reset();
    m_bWithWires = (flags & MK_ALT) == 0;
    m_view.BeginDrag(this);
}

void CMoveTool::Abandon() {
    m_pMove.reset();
}

void CMoveTool::Follow(CPoint p) {
    CSelectionMove* move = m_pMove.get();
    const int dx = p.x - m_ptLastMove.x;
    const int dy = p.y - m_ptLastMove.y;
    m_view.GetDocument()->Change(CHANGE_STRUCTURE, [move, dx, dy] { move->Step(dx, dy); });
    m_ptLastMove = p;
}

void CMoveTool::OnMove(CPoint /*device*/, const Hit& hit) {
    const CPoint p = hit.snapped;
    if (m_pMove == nullptr && p != m_ptLastMove) {
        // Planned where the parts stand before the first step.
        m_pMove = std::make_unique<CSelectionMove>(m_view.GetLevel(),
                                                   m_view.GetSelection()->m_children, m_bWithWires);
    }
    if (m_pMove != nullptr && p != m_ptLastMove) {
        Follow(p);
        m_view.Repaint();
    }
}

void CMoveTool::OnRelease(unsigned /*flags*/, const Hit& hit) {
    std::unique_ptr<CSelectionMove> move = std::move(m_pMove);
    m_view.EndDrag();
    if (move == nullptr)
        return;
    const CPoint p = hit.snapped;
    const CPoint step{p.x - m_ptLastMove.x, p.y - m_ptLastMove.y};
    m_ptLastMove = p;
    // The last step and the record of the whole drag are one change.
    CSelectionMove* moving = move.get();
    m_view.GetDocument()->Record(moving->MakeAction(step),
                                 [moving, step] { moving->Step(step.x, step.y); });
    m_view.Repaint();
}

void CMoveTool::Finish() {
    if (!IsDragging())
        return;
    std::unique_ptr<CSelectionMove> move = std::move(m_pMove);
    m_view.EndDrag();
    // The way back of the move made so far, as the button release would record it.
    if (move != nullptr)
        m_view.RecordAction(move->MakeAction());
}
