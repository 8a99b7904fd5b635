#include "editor/wiretool.h"

#include <cstdlib>

#include "components/complexcomponent.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "editor/viewwindow.h"
#include "model/commandids.h"
#include "model/hittest.h"

void CWireTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    if (view.m_nMode != ID_TOOL_WIRE)
        return;
    view.m_ptWireStart = view.m_ptWireEnd = hit.snapped;
    view.m_nDrag = STATE_DRAWING_WIRE;
}

void CWireTool::OnMove(CTavexView& view, CPoint /*device*/, const Hit& hit) {
    CPoint p = hit.snapped;
    if (view.m_nDrag == STATE_DRAWING_WIRE && p != view.m_ptWireEnd) {
        // Wires run along the dominant axis; a tie gives a vertical segment.
        const CPoint start = view.m_ptWireStart;
        if (std::abs(p.x - start.x) > std::abs(p.y - start.y)) {
            p.y = start.y;
        } else {
            p.x = start.x;
        }
        view.InvalidateFeedback();
        view.m_ptWireEnd = p;
        view.InvalidateFeedback();
    }
    // A point test never reports ports, so the port cursor has its own port test.
    CHitTest portTest(hit.logical.x, hit.logical.y);
    portTest.mode = HITMODE_PORT;
    view.GetLevel()->HitTest(&portTest);
    if (portTest.result == HIT_PORT) {
        view.GetWindow()->SetCursor(IDC_CURSOR_PORT);
    } else if (hit.test.piece != nullptr) {
        view.GetWindow()->SetCursor(IDC_CURSOR_WIRE);
    }
}

void CWireTool::OnRelease(CTavexView& view, unsigned /*flags*/, const Hit& /*hit*/) {
    if (view.m_nDrag == STATE_DRAWING_WIRE)
        FinishWire(view);
}

void CWireTool::Abandon(CTavexView& view) {
    if (view.m_nDrag == STATE_DRAWING_WIRE)
        view.InvalidateFeedback();
}

void CWireTool::FinishWire(CTavexView& view) {
    view.m_nDrag = 0;
    view.InvalidateFeedback();
    const CPoint s = view.m_ptWireStart;
    const CPoint e = view.m_ptWireEnd;
    if (s == e)
        return;

    CHitTest atStart(s.x, s.y);
    CHitTest atEnd(e.x, e.y);
    view.GetLevel()->HitTest(&atStart);
    view.GetLevel()->HitTest(&atEnd);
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
    view.RecordAction(action);
    // Joined wires leave the level; the selection must not keep them.
    view.PruneSelection();
}
