#include "editor/simulatetool.h"

#include <algorithm>
#include <string>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "editor/timelinerecorder.h"
#include "editor/viewwindow.h"
#include "library/button.h"
#include "sim/busformat.h"
#include "sim/simulator.h"
#include "timeline/simulationclick.h"

void CSimulateTool::OnPress(unsigned /*flags*/, const Hit& hit) {
    // A selection made before the run is no part of operating the circuit: the first click,
    // wherever it lands, lets it go, so a wire hit never looks like its net selected.
    if (m_view.GetSelection() != nullptr) {
        m_view.DropSelection();
        m_view.Repaint();
    }
    ToggleRowBit(hit);
    if (!HoldButton(hit.Component()))
        Click(hit.Component());
}

void CSimulateTool::OnRelease(unsigned /*flags*/, const Hit& /*hit*/) {
    if (m_pHeld == nullptr)
        return;
    ReleaseButton();
    if (!m_view.StopWhenOverBudget())
        m_view.Repaint();
}

void CSimulateTool::OnMove(CPoint /*device*/, const Hit& /*hit*/) {
    // Moving the mouse makes the simulation run faster.
    m_view.TickSimulation();
    m_view.StopWhenOverBudget();
}

void CSimulateTool::OnDoubleClick(const Hit& hit) {
    // The second press of a double click holds a button as the first did.
    if (HoldButton(hit.Component()))
        return;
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

bool CSimulateTool::HoldButton(CComponent* component) {
    auto* button = KindCast<CLibraryDevice>(component);
    if (button == nullptr || button->m_nKind != LIB_BUTTON)
        return false;
    ReleaseButton();
    if (!IsButtonHeld(button->m_state))
        Click(button);
    m_pHeld = button;
    return true;
}

void CSimulateTool::ReleaseButton() {
    CLibraryDevice* button = m_pHeld;
    m_pHeld = nullptr;
    // The button may have gone with the level shown while the mouse was down.
    const auto& children = m_view.GetLevel()->m_children;
    if (button == nullptr || std::find(children.begin(), children.end(), button) == children.end())
        return;
    if (!IsButtonHeld(button->m_state))
        return;
    // Also called while the run stops (over its budget, too): a click without the budget's
    // check and message, which would come round here again.
    CSimulator* simulator = m_view.GetSimulator();
    if (simulator != nullptr && !simulator->IsOverBudget()) {
        ClickWhileSimulating(button, simulator);
        m_view.GetTimeline()->OnSimulationClicked(button, *simulator);
    } else {
        ClickButton(button->m_state);
    }
}

void CSimulateTool::Abandon() {
    ReleaseButton();
}

void CSimulateTool::OnRightClick() {
    ReleaseButton();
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
