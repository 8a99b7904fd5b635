#include "editor/simulatetool.h"

#include "editor/timelinerecorder.h"
#include "timeline/simulationclick.h"

void CSimulateTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    Click(view, hit.Component());
}

void CSimulateTool::OnMove(CTavexView& view, CPoint /*device*/, const Hit& /*hit*/) {
    // Moving the mouse makes the simulation run faster.
    view.m_pacer.Tick();
    view.StopWhenOverBudget();
}

void CSimulateTool::OnDoubleClick(CTavexView& view, const Hit& hit) {
    Click(view, hit.Component());
}

void CSimulateTool::OnRightClick(CTavexView& view) {
    view.StopSimulation();
}

void CSimulateTool::Click(CTavexView& view, CComponent* component) {
    if (component == nullptr)
        return;
    ClickWhileSimulating(component, view.m_pSimulator);
    if (view.m_pSimulator != nullptr)
        view.GetTimeline()->OnSimulationClicked(component, *view.m_pSimulator);
    if (!view.StopWhenOverBudget())
        view.Repaint();
}
