#pragma once

#include <memory>

#include "model/port.h"
#include "model/smallvector.h"
#include "sim/busvalue.h"

class CSimTarget;
class CSimulator;

// Where a simulation image keeps a port's level and whom it wakes for the port, while the
// image lives.
struct CPortImage {
    int* level = nullptr;
    CSimTarget* wake = nullptr;
};

class COutputPort : public CPort {
public:
    COutputPort(CComponent* owner, const CPortLocation& location, const CCompactString& name);

    void Disconnect() override;
    // m_nLevel (or an image's level for the port), inverted when the port is negated.
    // Final, so that a simulation step reads it without the port's virtual table.
    int GetLevel() const final;
    // Empties the receiver list, then appends the component.
    void SetReceiver(CComponent* receiver);
    // Sets the level and wakes the first receiver after `delay` time units (nothing without a
    // receiver): the one place where a simulation changes a level, so that whatever watches
    // the changes hooks in here.
    void Send(CSimulator* sim, int level, int delay);
    // For width > 1 the port holds its value as a bus, all bits undefined at first.
    void SetWidth(int width) override;
    // The value seen from outside, negated per bit when the port is negated; a one-bit port's
    // level as a bus of one bit.
    CBusValue GetBus() const;
    // Send for a bus: sets the value (before negation) and wakes as Send does.
    void SendBus(CSimulator* sim, const CBusValue& value, int delay);

    int m_nLevel;  // before this port's own negation; LEVEL_UNDEFINED at construction
    // Set by a simulation image that holds this port: Send writes its copy of the level too
    // and wakes the image's stand-in for the receiver. While the image holds the level,
    // m_nLevel is what it was when the image was built; the image writes it back when it
    // goes.
    CPortImage* m_pImage = nullptr;
    // Most outputs wake one component, held in the list's one word.
    CSmallPointerList<CComponent*> m_receivers;
    // The value of a port wider than one bit (m_nLevel stays undefined); null otherwise.
    std::unique_ptr<CBusValue> m_pBus;
};
