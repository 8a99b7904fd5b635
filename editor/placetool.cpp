#include "editor/placetool.h"

#include "editor/viewtools.h"

void CPlaceTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    if (const CInsertTool* tool = FindInsertTool(m_view.GetMode()))
        m_view.RecordAction(tool->make(tool->kind, hit.snapped));
}
