// Tunnels as cells of the simulation image: the tunnel that drives a name passes every change
// on to the other tunnels' outputs at once and runs their receivers in the same event, as
// CTunnel::Simulate and PassOnAtOnce do on the objects, here on the slots.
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

namespace {

// A drive that hands the value on as it is: MergeDrive returns `own` for it.
bool PlainDrive(const std::vector<CEndDrive>& drives, int width) {
    if (drives.empty())
        return true;
    const std::uint64_t all = WidthMask(width);
    return (drives.front().mask & all) == all && drives.front().others.empty();
}

}  // namespace

// What the cell does must be all the tunnel's Simulate does: no merging of several sources,
// no other ends handing bits to this tunnel or to a feed, the ports read and written without
// a negation, and no wiring part that reads a feed's point beside its receiver.
bool CSimImage::TunnelFitsCell(const CComponent* component) {
    const auto* tunnel = static_cast<const CTunnel*>(component);
    if (!tunnel->m_bFeedsFound || !tunnel->m_sources.empty() || tunnel->m_inputs.size() != 1 ||
        tunnel->m_outputs.size() != 1 || !PlainDrive(tunnel->Drives(), tunnel->GetBusWidth()))
        return false;
    const CInputPort* in = tunnel->m_inputs.front();
    if (in->m_nWidth > 1 && in->m_pLink != nullptr && in->m_pLink->m_nWidth == in->m_nWidth &&
        (in->m_bNegated || in->m_pLink->m_bNegated || in->m_pLink->m_pBus == nullptr))
        return false;
    for (const CTunnel* feed : tunnel->m_feeds) {
        if (feed->m_outputs.empty())
            continue;
        const COutputPort* out = feed->m_outputs.front();
        if (out->m_bNegated || !PlainDrive(feed->Drives(), out->m_nWidth))
            return false;
        for (std::size_t r = 1; r < out->m_receivers.size(); ++r)
            if (out->m_receivers[r]->GetKind() == ComponentKind::SPLITTER ||
                out->m_receivers[r]->GetKind() == ComponentKind::TUNNEL)
                return false;
    }
    return true;
}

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
    for (const CTunnel* feed : tunnel->m_feeds) {
        if (feed->m_outputs.empty())
            continue;
        m_moreOutputs.push_back({SlotFor(feed->m_outputs.front()), NO_WAKE});
        ++feeds;
    }
    cell->FeedCount() = feeds;
}

void CSimImage::EvaluateTunnel(TunnelCell& cell, CSimulator* sim) {
    const std::uint32_t feeds = cell.FeedCount();
    if (feeds == 0)
        return;
    // CInputPort::GetBus on the slots.
    const auto width = static_cast<int>(cell.Width());
    const std::uint32_t input = cell.Input();
    const std::uint32_t open = static_cast<std::uint32_t>(m_components.size());
    const CBusValue value = width == 1         ? BusOfLevel(Read(input), 1)
                            : input == open    ? BusOfLevel(LEVEL_OPEN, width)
                            : input == open + 1 ? BusOfLevel(LEVEL_UNDEFINED, width)
                                               : *m_buses[input];
    const Output* outputs = m_moreOutputs.data() + cell.FirstFeed();
    for (std::uint32_t f = 0; f < feeds; ++f) {
        const std::uint32_t slot = outputs[f].slot;
        CBusValue* bus = m_buses[slot];
        // Give: what the output carries, and a one-bit output that passed nothing yet.
        if (bus != nullptr) {
            if (*bus == value)
                continue;
            *bus = value;
        } else {
            const int level = m_levels[slot];
            if (value == BusOfLevel(level, 1) && level != LEVEL_UNDEFINED)
                continue;
            m_levels[slot] = BitLevel(value, 0);
        }
        // PassOnAtOnce: the receiver runs now.
        const std::uint32_t wake = outputs[f].wake;
        if (wake == NO_WAKE)
            continue;
        CSimTarget* target =
            (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
        target->Simulate(sim);
    }
}
