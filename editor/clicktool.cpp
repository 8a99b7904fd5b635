/*
 * Applies the current tool mode to whatever a press hits. Deletion goes through a recorded edit
 * action, while negation and turning hand the document a function that makes the change, together
 * with the kind of change it is. The view is repainted after these two.
 */
#include "editor/clicktool.h"

#include "components/complexcomponent.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "model/commandids.h"
#include "model/hittest.h"
#include "model/port.h"

void CClickTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    CComponent* component = hit.Component();
    switch (m_view.GetMode()) {
        case ID_TOOL_DELETE:
            if (component != nullptr) {
                CEditAction* action = CEditAction::Delete(component);
                // The selection group can list the same component, so it is taken out there before
                // the action is recorded.
                if (CComplexComponent* selection = m_view.GetSelection())
                    selection->RemoveChild(component);
                m_view.RecordAction(action);
            }
            break;
        case ID_TOOL_NEGATION: {
            const CPoint p = hit.snapped;
            // A second test that looks for ports, since the hit passed in is used here only for
            // its snapped point.
            CHitTest portTest(p.x, p.y);
            portTest.mode = HITMODE_PORT;
            m_view.GetLevel()->HitTest(&portTest);
            if (portTest.result == HIT_PORT) {
                // Not recorded, but a change like any other: a running simulation reads it.
                CPort* port = portTest.port;
                m_view.GetDocument()->Change(CHANGE_PORTS,
                                             [port] { port->m_bNegated = !port->m_bNegated; });
                m_view.Repaint();
            }
            break;
        }
        // Any mode without a case of its own ends up turning the component.
        default:  // ID_TOOL_ROTATE
            Rotate(component);
            break;
    }
}

void CClickTool::OnDoubleClick(const Hit& hit) {
    // Without this check a double click in another mode would turn the part too.
    if (m_view.GetMode() == ID_TOOL_ROTATE)
        Rotate(hit.Component());
}

// Not recorded in the history: turning is a property change, like a negation point.
void CClickTool::Rotate(CComponent* component) {
    if (component == nullptr)
        return;
    m_view.GetDocument()->Change(CHANGE_STRUCTURE, [component] { component->Rotate(); });
    m_view.Repaint();
}
