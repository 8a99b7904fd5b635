// Tunnels as cells of the simulation image: the tunnel that drives a name passes every change
// on to the other tunnels' outputs at once and runs their receivers in the same event, as
// CTunnel::Simulate and PassOnAtOnce do on the objects, here on the slots.
#include <new>

#include "components/simimage.h"
#include "components/simimageinline.h"
#include "components/tunnel.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

struct CSimImage::TunnelCell final : Cell {
    // In m_moreInputs: the tunnel's own input, then each source's, their bits beside them in
    // m_moreInputMasks.
    std::uint32_t& FirstInput() { return word[0]; }
    // The own input's width, the output's width above it, the sources' count above that.
    std::uint32_t& Widths() { return word[1]; }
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

// An input the cell reads as CInputPort::GetBus does: a bus without negations.
bool PlainInput(const CInputPort* in) {
    const COutputPort* link = in->m_pLink;
    return in->m_nWidth == 1 || link == nullptr || link->m_nWidth != in->m_nWidth ||
           (!in->m_bNegated && !link->m_bNegated && link->m_pBus != nullptr);
}

}  // namespace

// What the cell does must be all the tunnel's Simulate does: no other ends handing bits to
// this tunnel or to a feed, the ports read and written without a negation, and no wiring part
// that reads a feed's point beside its receiver.
bool CSimImage::TunnelFitsCell(const CComponent* component) {
    const auto* tunnel = static_cast<const CTunnel*>(component);
    if (!tunnel->m_bFeedsFound || tunnel->m_inputs.size() != 1 || tunnel->m_outputs.size() != 1 ||
        (!tunnel->Drives().empty() && !tunnel->Drives().front().others.empty()) ||
        !PlainInput(tunnel->m_inputs.front()))
        return false;
    for (const auto& [source, bits] : tunnel->m_sources)
        if (source->m_inputs.size() != 1 || !PlainInput(source->m_inputs.front()))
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
    cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
    const CInputPort* in = tunnel->m_inputs.front();
    m_moreInputs.push_back(Encode(in));
    m_moreInputMasks.resize(m_moreInputs.size());
    m_moreInputMasks.back() = WidthMask(in->m_nWidth);
    for (const auto& [source, bits] : tunnel->m_sources) {
        const CInputPort* from = source->m_inputs.front();
        m_moreInputs.push_back(Encode(from));
        m_moreInputMasks.push_back(bits);
        // A source's width beside its bits: the open and undefined slots need it.
        m_moreInputs.push_back(static_cast<std::uint32_t>(from->m_nWidth));
        m_moreInputMasks.push_back(0);
    }
    cell->Widths() = static_cast<std::uint32_t>(in->m_nWidth) |
                     static_cast<std::uint32_t>(tunnel->m_outputs.front()->m_nWidth) << 8 |
                     static_cast<std::uint32_t>(tunnel->m_sources.size()) << 16;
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

// CInputPort::GetBus of a plain input on the slots.
CBusValue CSimImage::ReadPortBus(std::uint32_t input, int width) const {
    const auto open = static_cast<std::uint32_t>(m_components.size());
    return width == 1          ? BusOfLevel(Read(input), 1)
           : input == open     ? BusOfLevel(LEVEL_OPEN, width)
           : input == open + 1 ? BusOfLevel(LEVEL_UNDEFINED, width)
                               : *m_buses[input];
}

void CSimImage::EvaluateTunnel(TunnelCell& cell, CSimulator* sim) {
    const std::uint32_t feeds = cell.FeedCount();
    if (feeds == 0)
        return;
    const std::uint32_t widths = cell.Widths();
    const std::uint32_t sources = widths >> 16;
    const std::uint32_t* inputs = m_moreInputs.data() + cell.FirstInput();
    CBusValue value;
    if (sources == 0) {
        value = ReadPortBus(inputs[0], static_cast<int>(widths & 0xFF));
    } else {
        // Each source brings its own bits of the name; the others stay open.
        const auto width = static_cast<int>((widths >> 8) & 0xFF);
        const std::uint64_t* bits = m_moreInputMasks.data() + cell.FirstInput();
        value = BusOfLevel(LEVEL_OPEN, width);
        for (std::uint32_t k = 0; k < sources; ++k) {
            const CBusValue part =
                ReadPortBus(inputs[1 + 2 * k], static_cast<int>(inputs[2 + 2 * k]));
            const std::uint64_t mask = bits[1 + 2 * k] & WidthMask(width);
            value.value = (value.value & ~mask) | (part.value & mask);
            value.undefined = (value.undefined & ~mask) | (part.undefined & mask);
            value.open = (value.open & ~mask) | (part.open & mask);
        }
    }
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
            // The port's own level too, which a tunnel on its objects feeding the same output
            // (a name driven twice) asks whether it passed anything yet.
            m_ports[slot]->m_nLevel = m_levels[slot];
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
