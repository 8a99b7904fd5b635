#include "editor/wiretool.h"

#include <algorithm>
#include <cstdlib>

#include "components/complexcomponent.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "editor/viewwindow.h"
#include "model/commandids.h"
#include "model/hittest.h"

void CWireTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    if (m_view.GetMode() != ID_TOOL_WIRE)
        return;
    m_ptStart = m_ptEnd = hit.snapped;
    m_view.BeginDrag(this);
}

// The device rectangle the line touches.
void CWireTool::InvalidateLine() {
    const CPoint a = m_view.ToDevice(m_ptStart);
    const CPoint b = m_view.ToDevice(m_ptEnd);
    m_view.InvalidateFeedback(CRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                                    std::max(a.y, b.y) + 1});
}

void CWireTool::OnMove(CPoint /*device*/, const Hit& hit) {
    CPoint p = hit.snapped;
    if (IsDragging() && p != m_ptEnd) {
        // Wires run along the dominant axis; a tie gives a vertical segment.
        if (std::abs(p.x - m_ptStart.x) > std::abs(p.y - m_ptStart.y)) {
            p.y = m_ptStart.y;
        } else {
            p.x = m_ptStart.x;
        }
        InvalidateLine();
        m_ptEnd = p;
        InvalidateLine();
    }
    // A point test never reports ports, so the port cursor has its own port test.
    CHitTest portTest(hit.logical.x, hit.logical.y);
    portTest.mode = HITMODE_PORT;
    m_view.GetLevel()->HitTest(&portTest);
    if (portTest.result == HIT_PORT) {
        m_view.GetWindow()->SetCursor(IDC_CURSOR_PORT);
    } else if (hit.test.piece != nullptr) {
        m_view.GetWindow()->SetCursor(IDC_CURSOR_WIRE);
    }
}

void CWireTool::OnRelease(unsigned /*flags*/, const Hit& /*hit*/) {
    if (IsDragging())
        FinishWire();
}

void CWireTool::Abandon() {
    if (IsDragging())
        InvalidateLine();
}

void CWireTool::AddFeedback(CViewPainter::Feedback& feedback) const {
    feedback.lineFrom = m_ptStart;
    feedback.lineTo = m_ptEnd;
}

void CWireTool::FinishWire() {
    m_view.EndDrag();
    InvalidateLine();
    const CPoint s = m_ptStart;
    const CPoint e = m_ptEnd;
    if (s == e)
        return;

    CHitTest atStart(s.x, s.y);
    CHitTest atEnd(e.x, e.y);
    m_view.GetLevel()->HitTest(&atStart);
    m_view.GetLevel()->HitTest(&atEnd);
    // A piece is only ever reported together with the wire that holds it.
    CWire* startWire = atStart.piece ? static_cast<CWire*>(atStart.component) : nullptr;
    CWire* endWire = atEnd.piece ? static_cast<CWire*>(atEnd.component) : nullptr;

    CEditAction* action = nullptr;
    if (atStart.result == HIT_NOTHING && atEnd.result == HIT_NOTHING) {
        action = CEditAction::NewWire(s, e);
    } else if (endWire != nullptr && startWire == nullptr) {
        action = CEditAction::ExtendWire(endWire, s, e);
    } else if (startWire != nullptr && endWire == nullptr) {
        action = CEditAction::ExtendWire(startWire, s, e);
    } else if (startWire != nullptr && endWire != nullptr && startWire != endWire) {
        action = CEditAction::JoinWires(startWire, endWire, s, e);
    }
    if (action == nullptr)
        return;
    m_view.RecordAction(action);
    // Joined wires leave the level; the selection must not keep them.
    m_view.PruneSelection();
}
