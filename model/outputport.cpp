/*
 * Keeps an output's level or bus value and wakes its consumer when a new one is sent. Send and
 * SendBus store the value before negation; GetLevel and GetBus negate on reading. An attached
 * image can supply the level and takes over the wake-up.
 */
#include "model/outputport.h"

#include "model/component.h"
#include "sim/level.h"
#include "sim/simulator.h"

COutputPort::COutputPort(CComponent* owner, const CPortLocation& location,
                         const CCompactString& name)
    : CPort(owner, location, name, PORT_OUTPUT), m_nLevel(LEVEL_UNDEFINED) {}

void COutputPort::Disconnect() {
    m_receivers.clear();
}

int COutputPort::GetLevel() const {
    const int level =
        m_pImage != nullptr && m_pImage->level != nullptr ? *m_pImage->level : m_nLevel;
    return m_bNegated ? InvertLevel(level) : level;
}

void COutputPort::SetReceiver(CComponent* receiver) {
    // Clearing first keeps the list at one entry; the senders wake only front().
    m_receivers.clear();
    m_receivers.push_back(receiver);
}

void COutputPort::Send(CSimulator* sim, int level, int delay) {
    m_nLevel = level;
    // With an image, its wake target alone counts: if that is null nothing is posted, even when
    // m_receivers has an entry.
    if (m_pImage != nullptr) {
        if (m_pImage->level != nullptr)
            *m_pImage->level = level;
        if (m_pImage->wake != nullptr)
            sim->Post(CSimEvent{m_pImage->wake, sim->m_nTime + delay});
        return;
    }
    if (m_receivers.empty())
        return;
    sim->Post(CSimEvent{m_receivers.front(), sim->m_nTime + delay});
}

void COutputPort::SetWidth(int width) {
    CPort::SetWidth(width);
    if (width <= 1) {
        m_pBus.reset();
    } else {
        m_pBus = std::make_unique<CBusValue>(BusOfLevel(LEVEL_UNDEFINED, width));
    }
}

CBusValue COutputPort::GetBus() const {
    if (m_pBus == nullptr)
        return BusOfLevel(GetLevel(), 1);
    return m_bNegated ? InvertBus(*m_pBus, m_nWidth) : *m_pBus;
}

void COutputPort::SendBus(CSimulator* sim, const CBusValue& value, int delay) {
    if (m_pBus == nullptr) {
        Send(sim, BitLevel(value, 0), delay);
        return;
    }
    *m_pBus = value;
    CSimTarget* wake = m_pImage != nullptr   ? m_pImage->wake
                       : m_receivers.empty() ? nullptr
                                             : m_receivers.front();
    if (wake != nullptr)
        sim->Post(CSimEvent{wake, sim->m_nTime + delay});
}

// CPort::operator new takes sizes above INPUT_SLOT from this pool; past 80 bytes Allocate would go
// to the heap for each port.
static_assert(sizeof(COutputPort) <= CPort::OUTPUT_SLOT, "an output port fills one pool slot");
