#include "editor/simulatetool.h"

#include "editor/timelinerecorder.h"
#include "timeline/simulationclick.h"

void CSimulateTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    // A selection made before the run is no part of operating the circuit: the first click,
    // wherever it lands, lets it go, so a wire hit never looks like its net selected.
    if (m_view.GetSelection() != nullptr) {
        m_view.DropSelection();
        m_view.Repaint();
    }
    Click(hit.Component());
}

void CSimulateTool::OnMove(CPoint /*device*/, const Hit& /*hit*/) {
    // Moving the mouse makes the simulation run faster.
    m_view.TickSimulation();
    m_view.StopWhenOverBudget();
}

void CSimulateTool::OnDoubleClick(const Hit& hit) {
    Click(hit.Component());
}

void CSimulateTool::OnRightClick() {
    m_view.StopSimulation();
}

void CSimulateTool::Click(CComponent* component) {
    if (component == nullptr)
        return;
    CSimulator* simulator = m_view.GetSimulator();
    ClickWhileSimulating(component, simulator);
    if (simulator != nullptr)
        m_view.GetTimeline()->OnSimulationClicked(component, *simulator);
    if (!m_view.StopWhenOverBudget())
        m_view.Repaint();
}
