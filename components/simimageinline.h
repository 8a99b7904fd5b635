#pragma once

// The image's small helpers that every event runs through, inline in each file of the image
// (simimage*.cpp include this after simimage.h), so that a cell's kernel needs no call for them.
#include <new>

#include "components/simimage.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

inline CSimImage::Cell& CSimImage::CellAt(std::size_t i) const {
    return *std::launder(reinterpret_cast<Cell*>(&m_cells[i]));
}

inline std::uint32_t CSimImage::IndexOf(const Cell& cell) const {
    return static_cast<std::uint32_t>(reinterpret_cast<const Storage*>(&cell) - m_cells.get());
}

inline int CSimImage::Read(std::uint32_t input) const {
    const int level = m_levels[input & ~INVERT];
    return (input & INVERT) != 0 ? InvertLevel(level) : level;
}

inline void CSimImage::Send(std::uint32_t slot, std::uint32_t wake, int level, int delay,
                            CSimulator* sim) {
    m_levels[slot] = level;
    if (wake == NO_WAKE)
        return;
    CSimTarget* target = (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
    sim->Post(CSimEvent{target, sim->m_nTime + delay});
}

// Every slot a bus input reads holds bus planes: an input of another width reads the
// undefined slot. A one-bit slot here is a fault of the placing, read as undefined.
inline CBusValue CSimImage::ReadBus(std::uint32_t input) const {
    const CBusValue* bus = m_buses[input & ~INVERT];
    if (bus == nullptr)
        return m_undefinedBus;
    if ((input & INVERT) == 0)
        return *bus;
    return {bus->value ^ ~(bus->undefined | bus->open), bus->undefined, bus->open};
}

inline void CSimImage::SendBus(std::uint32_t slot, std::uint32_t wake, const CBusValue& value,
                               int delay, CSimulator* sim) {
    // A one-bit port (a damaged file may give a bus wire one) takes bit 0, as
    // COutputPort::SendBus does.
    if (CBusValue* bus = m_buses[slot])
        *bus = value;
    else
        m_levels[slot] = BitLevel(value, 0);
    Wake(wake, delay, sim);
}

inline void CSimImage::Wake(std::uint32_t wake, int delay, CSimulator* sim) {
    if (wake == NO_WAKE)
        return;
    CSimTarget* target = (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
    sim->Post(CSimEvent{target, sim->m_nTime + delay});
}
