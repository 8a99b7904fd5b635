#include "editor/rubberbandtool.h"

#include "components/complexcomponent.h"
#include "editor/viewwindow.h"
#include "model/hittest.h"

void CRubberBandTool::OnMove(CTavexView& view, CPoint device, const Hit& /*hit*/) {
    view.InvalidateFeedback();
    view.m_rcRubber =
        CRect{view.m_ptRubberAnchor.x, view.m_ptRubberAnchor.y, device.x, device.y}.Normalized();
    view.InvalidateFeedback();
}

void CRubberBandTool::OnRelease(CTavexView& view, unsigned flags, const Hit& /*hit*/) {
    view.m_nDrag = 0;
    view.GetWindow()->ReleaseMouse();
    view.InvalidateFeedback();
    const CRect& band = view.m_rcRubber;
    CPoint topLeft = view.ToLogical({band.left, band.top});
    CPoint bottomRight = view.ToLogical({band.right, band.bottom});
    CHitTest test(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    view.GetLevel()->HitTest(&test);
    if ((flags & MK_SHIFT) == 0)
        view.DropSelection();
    CComplexComponent* group = view.EnsureSelection();
    group->AddChildren(test.selected);
    if (group->m_children.empty())
        view.DropSelection();
    view.m_rcRubber = {};
    view.Repaint();
}

void CRubberBandTool::Abandon(CTavexView& view) {
    view.GetWindow()->ReleaseMouse();
    view.GetWindow()->SetCursor(IDC_ARROW);
    view.InvalidateFeedback();
}
