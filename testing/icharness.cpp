#include "testing/icharness.h"

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "model/inputport.h"
#include "model/outputport.h"

bool WrapIcPorts(CComponent* level, std::string& error) {
    CComplexComponent* ic = nullptr;
    int count = 0;
    for (CComponent* child : level->m_children) {
        if (auto* complex = KindCast<CComplexComponent>(child)) {
            ic = complex;
            ++count;
        }
    }
    if (count != 1) {
        error = count == 0 ? "Die Datei enthält kein IC."
                           : "Die Datei enthält " + std::to_string(count) +
                                 " ICs; geprüft wird eines allein.";
        return false;
    }
    // The devices stand apart from everything drawn, as a test bench would.
    const auto add = [level](int kind, const std::string& name) {
        auto* device = new CIoDevice(level, CComponentFrame(), level->MakeId(), kind);
        device->SetName(name);
        level->AddChild(device);
        return device;
    };
    for (CInputPort* port : ic->m_inputs) {
        CIoDevice* source = add(DEVICE_SWITCH, std::string(port->m_strName.View()));
        // A bus port is fed by a switch row and shown by an LED row of its width.
        source->SetDeviceWidth(port->GetWidth());
        port->SetLink(source->m_outputs[0]);
        source->m_outputs[0]->SetReceiver(ic);
    }
    for (COutputPort* port : ic->m_outputs) {
        CIoDevice* sink = add(DEVICE_LED, std::string(port->m_strName.View()));
        sink->SetDeviceWidth(port->GetWidth());
        sink->m_inputs[0]->SetLink(port);
        port->SetReceiver(sink);
    }
    return true;
}
