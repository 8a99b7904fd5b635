#pragma once

#include "model/port.h"
#include "sim/busvalue.h"

class COutputPort;

class CInputPort : public CPort {
public:
    CInputPort(CComponent* owner, const CPortLocation& location, const CCompactString& name);

    void Disconnect() override;
    // LEVEL_OPEN without a driver; else the driver's level, inverted again when negated.
    // Final, so that a simulation step reads it without the port's virtual table.
    int GetLevel() const final;
    void SetLink(COutputPort* link) { m_pLink = link; }
    // All bits open without a driver, all undefined when the driver is of another width;
    // else the driver's value, negated again when this port is.
    CBusValue GetBus() const;

    COutputPort* m_pLink = nullptr;
};
