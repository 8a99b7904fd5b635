#include "editor/pantool.h"

#include "editor/viewwindow.h"
#include "model/commandids.h"

void CPanTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    if (view.m_nMode != ID_TOOL_PAN)
        return;
    // The logical point under the mouse while the work area follows it.
    view.m_ptPress = hit.snapped;
    view.GetWindow()->SetCursor(IDC_CURSOR_PANNING);
    view.m_nDrag = STATE_PANNING;
    view.GetWindow()->CaptureMouse();
}

void CPanTool::OnMove(CTavexView& view, CPoint /*device*/, const Hit& hit) {
    const CPoint p = hit.snapped;
    if (view.m_nDrag != STATE_PANNING || p == view.m_ptPress)
        return;
    view.m_ptOrigin.x += view.m_ptPress.x - p.x;
    view.m_ptOrigin.y += view.m_ptPress.y - p.y;
    view.Repaint();
}

void CPanTool::OnRelease(CTavexView& view, unsigned /*flags*/, const Hit& /*hit*/) {
    if (view.m_nDrag != STATE_PANNING) {
        // Released without a pan in progress: the second release of a double click.
        view.m_nMode = 0;
        view.GetWindow()->SetCursor(IDC_ARROW);
    } else {
        view.m_nDrag = 0;
        view.GetWindow()->ReleaseMouse();
    }
}

void CPanTool::Abandon(CTavexView& view) {
    if (view.m_nDrag != STATE_PANNING)
        return;
    view.GetWindow()->ReleaseMouse();
    view.GetWindow()->SetCursor(IDC_ARROW);
    view.InvalidateFeedback();
}
