#include "editor/clicktool.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"
#include "model/commandids.h"
#include "model/hittest.h"
#include "model/port.h"

void CClickTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    CComponent* component = hit.Component();
    switch (view.m_nMode) {
        case ID_TOOL_DELETE:
            if (component != nullptr) {
                CEditAction* action = CEditAction::Delete(component);
                if (view.m_pSelection != nullptr)
                    view.m_pSelection->RemoveChild(component);
                view.RecordAction(action);
            }
            break;
        case ID_TOOL_NEGATION: {
            const CPoint p = hit.snapped;
            CHitTest portTest(p.x, p.y);
            portTest.mode = HITMODE_PORT;
            view.GetLevel()->HitTest(&portTest);
            if (portTest.result == HIT_PORT) {
                portTest.port->m_bNegated = !portTest.port->m_bNegated;
                // The image read the negation when it was built.
                view.RebuildConnections();
                view.Repaint();
            }
            break;
        }
        default:  // ID_TOOL_ROTATE
            Rotate(view, component);
            break;
    }
}

void CClickTool::OnDoubleClick(CTavexView& view, const Hit& hit) {
    if (view.m_nMode == ID_TOOL_ROTATE)
        Rotate(view, hit.Component());
}

// Not recorded in the history: turning is a property change, like a negation point.
void CClickTool::Rotate(CTavexView& view, CComponent* component) {
    if (component == nullptr)
        return;
    component->Rotate();
    view.RebuildConnections();
    view.Repaint();
}
