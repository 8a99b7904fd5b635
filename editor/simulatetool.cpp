#include "editor/simulatetool.h"

#include "model/commandids.h"
#include "model/component.h"

void CSimulateTool::OnPress(CTavexView& view, unsigned /*flags*/, const Hit& hit) {
    Click(view, hit.Component());
}

void CSimulateTool::OnMove(CTavexView& view, CPoint /*device*/, const Hit& /*hit*/) {
    // Moving the mouse makes the simulation run faster.
    view.m_pacer.Tick();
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
    component->Activate();
    // A clock keeps its own wake-up chain; simulating it again would double it.
    if (view.m_pSimulator != nullptr && component->GetCommandId() != ID_INSERT_CLOCK) {
        component->Simulate(view.m_pSimulator);
    }
    view.Repaint();
}
