#include "editor/placetool.h"

#include "editor/viewtools.h"

void CPlaceTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    if (const CInsertTool* tool = FindInsertTool(view.m_nMode))
        view.RecordAction(tool->make(tool->kind, hit.snapped));
}
