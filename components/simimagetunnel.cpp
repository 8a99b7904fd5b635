// Tunnels as cells of the simulation image: the tunnel that drives a name passes every change
// on to the other tunnels' outputs at once and runs their receivers in the same event, as
// CTunnel::Simulate does on the objects, here on the slots.
#include <new>

#include "components/simimage.h"
#include "components/tunnel.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

struct CSimImage::TunnelCell final : Cell {
    std::uint32_t& Input() { return word[0]; }
    std::uint32_t& Width() { return word[1]; }
    std::uint32_t& FirstFeed() { return word[2]; }
    std::uint32_t& FeedCount() { return wake; }
    void Simulate(CSimulator* sim) override { image->EvaluateTunnel(*this, sim); }
};

void CSimImage::PlaceTunnel(std::uint32_t i, void* place) {
    static_assert(sizeof(TunnelCell) == sizeof(Storage));
    const auto* tunnel = static_cast<const CTunnel*>(m_components[i]);
    auto* cell = new (place) TunnelCell;
    cell->image = this;
    const CInputPort* in = tunnel->m_inputs.front();
    cell->Input() = Encode(in);
    cell->Width() = static_cast<std::uint32_t>(in->m_nWidth);
    cell->FirstFeed() = static_cast<std::uint32_t>(m_moreOutputs.size());
    std::uint32_t feeds = 0;
    // Without a driver the tunnel passes nothing on, whatever its feeds.
    if (in->m_pLink != nullptr) {
        for (const CTunnel* feed : tunnel->FeedsNow()) {
            if (feed->m_outputs.empty())
                continue;
            COutputPort* out = feed->m_outputs.front();
            m_moreOutputs.push_back({SlotFor(out) | (out->m_bNegated ? INVERT : 0u), NO_WAKE});
            ++feeds;
        }
    }
    cell->FeedCount() = feeds;
}

void CSimImage::EvaluateTunnel(TunnelCell& cell, CSimulator* sim) {
    const std::uint32_t feeds = cell.FeedCount();
    if (feeds == 0)
        return;
    // CInputPort::GetBus on the slots: cut to the port's width.
    const int width = static_cast<int>(cell.Width());
    CBusValue value;
    if (width == 1) {
        value = BusOfLevel(Read(cell.Input()), 1);
    } else {
        const CBusValue v = ReadBus(cell.Input());
        const std::uint64_t mask = WidthMask(width);
        value = {v.value & mask, v.undefined & mask, v.open & mask};
    }
    const Output* outputs = m_moreOutputs.data() + cell.FirstFeed();
    for (std::uint32_t f = 0; f < feeds; ++f) {
        const std::uint32_t slot = outputs[f].slot & ~INVERT;
        const bool negated = (outputs[f].slot & INVERT) != 0;
        CBusValue* bus = m_buses[slot];
        // What COutputPort::GetBus reads: the port's value after its negation.
        CBusValue now;
        if (bus == nullptr) {
            now = BusOfLevel(negated ? InvertLevel(m_levels[slot]) : m_levels[slot], 1);
        } else {
            now = negated ? InvertBus(*bus, m_ports[slot]->m_nWidth) : *bus;
        }
        // The slot of a bus port keeps the port's own level, which no send changes.
        if (value == now && m_levels[slot] != LEVEL_UNDEFINED)
            continue;
        // PassOnAtOnce: the value before negation, and the receiver runs now.
        if (bus != nullptr)
            *bus = value;
        else
            m_levels[slot] = BitLevel(value, 0);
        const std::uint32_t wake = outputs[f].wake;
        if (wake == NO_WAKE)
            continue;
        CSimTarget* target =
            (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
        target->Simulate(sim);
    }
}
