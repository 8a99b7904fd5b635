/*
 * Reads a component's input by asking the linked output port on each call, storing no value of its
 * own.
 */
#include "model/inputport.h"

#include "model/outputport.h"
#include "sim/level.h"

CInputPort::CInputPort(CComponent* owner, const CPortLocation& location, const CCompactString& name)
    : CPort(owner, location, name, PORT_INPUT) {}

// Clears this side only; the driver's m_receivers is not touched.
void CInputPort::Disconnect() {
    m_pLink = nullptr;
}

int CInputPort::GetLevel() const {
    // Returns before the inversion, so a negated input without a driver still reads as open.
    if (!m_pLink)
        return LEVEL_OPEN;
    const int level = m_pLink->GetLevel();
    return m_bNegated ? InvertLevel(level) : level;
}

CBusValue CInputPort::GetBus() const {
    if (!m_pLink)
        return BusOfLevel(LEVEL_OPEN, m_nWidth);
    if (m_pLink->m_nWidth != m_nWidth)
        return BusOfLevel(LEVEL_UNDEFINED, m_nWidth);
    const CBusValue value = m_pLink->GetBus();
    return m_bNegated ? InvertBus(value, m_nWidth) : value;
}

static_assert(sizeof(CInputPort) <= CPort::INPUT_SLOT, "an input port fills one pool slot");
