/*
 * Reads and sets the bus width of the parts that have one, whether the part is an I/O device or a
 * gate. Both accessors first ask HasSettableWidth and then choose the class to cast to.
 */
#include "components/buswidth.h"

#include <algorithm>

#include "components/gate.h"
#include "components/iodevice.h"
#include "sim/busvalue.h"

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
    // A listed kind that is not an I/O device is cast to CGate unchecked, so a kind added to
    // HasSettableWidth must belong to one of these two classes.
    return static_cast<const CGate*>(component)->GetBusWidth();
}

void SetSettableWidth(CComponent* component, int width) {
    if (!HasSettableWidth(component))
        return;
    // Zero and negative widths become 1.
    width = std::clamp(width, 1, MAX_BUS_WIDTH);
    if (IsIoDevice(component->GetKind())) {
        static_cast<CIoDevice*>(component)->SetDeviceWidth(width);
        return;
    }
    static_cast<CGate*>(component)->SetBusWidth(width);
}
