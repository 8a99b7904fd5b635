#include "editor/simulatetool.h"

#include <string>

#include "components/iodevice.h"
#include "editor/timelinerecorder.h"
#include "editor/viewwindow.h"
#include "sim/busformat.h"
#include "timeline/simulationclick.h"

void CSimulateTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    // A selection made before the run is no part of operating the circuit: the first click,
    // wherever it lands, lets it go, so a wire hit never looks like its net selected.
    if (m_view.GetSelection() != nullptr) {
        m_view.DropSelection();
        m_view.Repaint();
    }
    ToggleRowBit(hit);
    Click(hit.Component());
}

void CSimulateTool::OnMove(CPoint /*device*/, const Hit& /*hit*/) {
    // Moving the mouse makes the simulation run faster.
    m_view.TickSimulation();
    m_view.StopWhenOverBudget();
}

void CSimulateTool::OnDoubleClick(const Hit& hit) {
    CIoDevice* row = SwitchRowAt(hit);
    if (row == nullptr) {
        Click(hit.Component());
        return;
    }
    // The press before took a bit; the double click asks for the whole value instead.
    ToggleRowBit(hit);
    std::string text =
        "0x" + BusToHex(BusOfBits(row->m_nBits, row->GetBusWidth()), row->GetBusWidth());
    if (m_view.GetWindow()->RunBusValueEntry(row->GetBusWidth(), text)) {
        if (const auto value = ParseBusNumber(text, row->GetBusWidth()))
            row->SetBits(*value);
    }
    Click(row);
}

CIoDevice* CSimulateTool::SwitchRowAt(const Hit& hit) {
    CComponent* component = hit.Component();
    if (component == nullptr || component->GetKind() != ComponentKind::SWITCH)
        return nullptr;
    auto* device = static_cast<CIoDevice*>(component);
    return device->IsBus() ? device : nullptr;
}

void CSimulateTool::ToggleRowBit(const Hit& hit) {
    if (CIoDevice* row = SwitchRowAt(hit))
        row->ToggleBit(row->BitAt(hit.logical));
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
