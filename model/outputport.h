#pragma once

#include <vector>

#include "model/port.h"

class CSimulator;

class COutputPort : public CPort {
public:
    COutputPort(CComponent* owner, const CPortLocation& location, const std::string& name);

    void Disconnect() override;
    // m_nLevel, inverted when the port is negated.
    int GetLevel() const override;
    // Empties the receiver list, then appends the component.
    void SetReceiver(CComponent* receiver);
    // Wakes the first receiver after `delay` time units; nothing without a receiver.
    void Schedule(CSimulator* sim, int delay);

    std::vector<CComponent*> m_receivers;
    int m_nLevel;  // before this port's own negation; LEVEL_UNDEFINED at construction
};
