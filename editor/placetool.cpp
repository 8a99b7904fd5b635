/*
 * Previews the part an insert tool would place and records the insertion on a press. OnMove makes
 * a preview part, keeps it until the tool changes and shifts it to the snapped point; AddFeedback
 * hands it to the painter while m_bShown is set. The preview never joins the circuit: a press has
 * the tool make a fresh action.
 */
#include "editor/placetool.h"

#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "document/editaction.h"
#include "editor/viewtools.h"

namespace {

// The part an insert tool's action would make at `at`, made the same way but kept apart.
std::unique_ptr<CComponent> MakePart(const CInsertTool& tool, CPoint at) {
    // Made only to learn its kind; it is destroyed unrecorded when the function returns.
    const std::unique_ptr<CEditAction> action(tool.make(tool.kind, at));
    const CComponentFrame frame(at.x, at.y);
    switch (action->m_nKind) {
        case ACTION_INSERT_GATE:
            return std::make_unique<CGate>(nullptr, frame, "X", tool.kind);
        case ACTION_INSERT_DEVICE:
            return std::make_unique<CIoDevice>(nullptr, frame, "X", tool.kind);
        case ACTION_INSERT_SEQUENTIAL:
            return std::make_unique<CSequentialDevice>(nullptr, frame, "X", tool.kind);
        case ACTION_INSERT_LIBRARY:
            return std::make_unique<CLibraryDevice>(nullptr, frame, "X", tool.kind);
        default:
            // Actions of other kinds have no preview: OnMove stops at the null and asks again on
            // the next move.
            return nullptr;
    }
}

}  // namespace

CPlaceTool::~CPlaceTool() = default;

void CPlaceTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    // The placed part itself stands there now; the preview comes back with the next move.
    InvalidatePreview();
    // Cleared after InvalidatePreview, which does nothing once this is false. Abandon keeps the
    // same order.
    m_bShown = false;
    if (const CInsertTool* tool = FindInsertTool(m_view.GetMode()))
        m_view.RecordAction(tool->make(tool->kind, hit.snapped));
}

void CPlaceTool::OnMove(CPoint /*device*/, const Hit& hit) {
    const CInsertTool* tool = FindInsertTool(m_view.GetMode());
    if (tool == nullptr)
        return;
    if (m_pPreview == nullptr || m_nPreviewTool != tool->id) {
        InvalidatePreview();
        m_pPreview = MakePart(*tool, hit.snapped);
        m_nPreviewTool = tool->id;
        // The new part has not been drawn yet, so the first InvalidatePreview below must find
        // nothing to clear.
        m_bShown = false;
    } else if (m_bShown && m_pPreview->GetPosition() == hit.snapped) {
        return;
    }
    if (m_pPreview == nullptr)
        return;
    // Called on both sides of the move, for the old place and then the new one; m_bShown has to be
    // set before the second call.
    InvalidatePreview();
    m_pPreview->SetPosition(hit.snapped.x, hit.snapped.y);
    m_bShown = true;
    InvalidatePreview();
}

void CPlaceTool::Abandon() {
    InvalidatePreview();
    m_bShown = false;
}

void CPlaceTool::AddFeedback(CViewPainter::Feedback& feedback) const {
    feedback.preview = m_bShown ? m_pPreview.get() : nullptr;
}

void CPlaceTool::InvalidatePreview() {
    if (!m_bShown || m_pPreview == nullptr)
        return;
    // The margin takes in what a part may paint outside its own rectangle, which would otherwise
    // leave traces behind.
    const CRect r = m_pPreview->GetPaintRect().Inflated(CViewPainter::CULL_MARGIN);
    const CPoint topLeft = m_view.ToDevice({r.left, r.top});
    const CPoint bottomRight = m_view.ToDevice({r.right, r.bottom});
    m_view.InvalidateFeedback({topLeft.x, topLeft.y, bottomRight.x + 1, bottomRight.y + 1});
}
