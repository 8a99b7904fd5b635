/*
 * Spans a frame from the pressed point to the mouse and turns it into a selection. The press takes
 * the mouse, each move replaces the band, and the release hit-tests the level with it and fills
 * the view's selection group. The band stays in device units; the release and the feedback convert
 * it to logical ones.
 */
#include "editor/rubberbandtool.h"

#include "components/complexcomponent.h"
#include "editor/viewwindow.h"
#include "model/hittest.h"

void CRubberBandTool::Press(CPoint anchor) {
    m_rcRubber = {};
    m_ptAnchor = anchor;
    m_view.BeginDrag(this);
    m_view.GetWindow()->CaptureMouse();
}

void CRubberBandTool::InvalidateBand() {
    CRect area = m_rcRubber;
    area.right += 1;
    area.bottom += 1;
    m_view.InvalidateFeedback(area);
}

void CRubberBandTool::OnMove(CPoint device, const Hit& /*hit*/) {
    // Invalidated before the band changes as well as after, or the old frame would stay on the
    // screen.
    InvalidateBand();
    m_rcRubber = CRect{m_ptAnchor.x, m_ptAnchor.y, device.x, device.y}.Normalized();
    InvalidateBand();
}

void CRubberBandTool::OnRelease(unsigned flags, const Hit& /*hit*/) {
    m_view.EndDrag();
    m_view.GetWindow()->ReleaseMouse();
    const CRect& band = m_rcRubber;
    CPoint topLeft = m_view.ToLogical({band.left, band.top});
    CPoint bottomRight = m_view.ToLogical({band.right, band.bottom});
    CHitTest test(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    m_view.GetLevel()->HitTest(&test);
    // Dropped first, so that EnsureSelection starts an empty group; with Shift it returns the
    // present one.
    if ((flags & MK_SHIFT) == 0)
        m_view.DropSelection();
    CComplexComponent* group = m_view.EnsureSelection();
    group->AddChildren(test.selected);
    if (group->m_children.empty())
        m_view.DropSelection();
    m_rcRubber = {};
    m_view.Repaint();
}

void CRubberBandTool::Abandon() {
    m_view.GetWindow()->ReleaseMouse();
    m_view.GetWindow()->SetCursor(IDC_ARROW);
    if (IsDragging())
        InvalidateBand();
}

void CRubberBandTool::AddFeedback(CViewPainter::Feedback& feedback) const {
    CPoint topLeft = m_view.ToLogical({m_rcRubber.left, m_rcRubber.top});
    CPoint bottomRight = m_view.ToLogical({m_rcRubber.right, m_rcRubber.bottom});
    feedback.frame = CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
