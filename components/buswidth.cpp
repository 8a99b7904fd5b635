#include "components/buswidth.h"

#include <algorithm>
#include <cstddef>

#include "components/iodevice.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/busvalue.h"

namespace {

// Inputs of a gate that carry one bit whatever its width: the tristate's enable (input 0)
// and the mux's selects (inputs 4 and 5).
bool IsControlInput(const CComponent* gate, std::size_t input) {
    switch (gate->GetKind()) {
        case ComponentKind::TRISTATE:
            return input == 0;
        case ComponentKind::MUX:
            return input >= 4;
        default:
            return false;
    }
}

}  // namespace

bool HasSettableWidth(const CComponent* component) {
    switch (component->GetKind()) {
        case ComponentKind::AND:
        case ComponentKind::OR:
        case ComponentKind::XOR:
        case ComponentKind::NOT:
        case ComponentKind::TRISTATE:
        case ComponentKind::MUX:
        case ComponentKind::SWITCH:
        case ComponentKind::LED:
        case ComponentKind::INPUT_PIN:
        case ComponentKind::OUTPUT_PIN:
        case ComponentKind::NUMBER_DISPLAY:
            return true;
        default:
            return false;
    }
}

int GetSettableWidth(const CComponent* component) {
    if (!HasSettableWidth(component))
        return 1;
    if (IsIoDevice(component->GetKind()))
        return static_cast<const CIoDevice*>(component)->GetBusWidth();
    // A gate's width is its output's.
    return component->m_outputs.empty() ? 1 : component->m_outputs.front()->GetWidth();
}

void SetSettableWidth(CComponent* component, int width) {
    if (!HasSettableWidth(component))
        return;
    width = std::clamp(width, 1, MAX_BUS_WIDTH);
    if (IsIoDevice(component->GetKind())) {
        static_cast<CIoDevice*>(component)->SetDeviceWidth(width);
        return;
    }
    for (std::size_t i = 0; i < component->m_inputs.size(); ++i) {
        component->m_inputs[i]->SetWidth(IsControlInput(component, i) ? 1 : width);
    }
    for (COutputPort* port : component->m_outputs) port->SetWidth(width);
}
