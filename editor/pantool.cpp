/*
 * Pans the work area: a press grips a logical point and captures the mouse, moves scroll until
 * that point lies under the mouse again, and a release ends the drag but not the mode.
 */
#include "editor/pantool.h"

#include "editor/viewwindow.h"
#include "model/commandids.h"

void CPanTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    if (m_view.GetMode() != ID_TOOL_PAN)
        return;
    m_ptGrip = hit.snapped;
    m_view.GetWindow()->SetCursor(IDC_CURSOR_PANNING);
    m_view.BeginDrag(this);
    m_view.GetWindow()->CaptureMouse();
}

void CPanTool::OnMove(CPoint /*device*/, const Hit& hit) {
    const CPoint p = hit.snapped;
    if (!IsDragging() || p == m_ptGrip)
        return;
    // The grip stays fixed, since scrolling brings it back under the mouse: with origin 40, grip
    // 100 and the mouse at 110, the new origin is 30.
    const CPoint origin = m_view.GetOrigin();
    m_view.ScrollTo({origin.x + m_ptGrip.x - p.x, origin.y + m_ptGrip.y - p.y});
}

void CPanTool::OnRelease(unsigned /*flags*/, const Hit& /*hit*/) {
    if (!IsDragging()) {
        // Released without a pan in progress: the second release of a double click.
        m_view.LeaveMode();
        m_view.GetWindow()->SetCursor(IDC_ARROW);
    } else {
        m_view.EndDrag();
        m_view.GetWindow()->ReleaseMouse();
    }
}

void CPanTool::Abandon() {
    if (!IsDragging())
        return;
    m_view.GetWindow()->ReleaseMouse();
    m_view.GetWindow()->SetCursor(IDC_ARROW);
}
