#include "components/wiringresolver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/busvalue.h"

namespace {

constexpr int NONE = -1;

std::uint64_t KeyOf(CPoint p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
           static_cast<std::uint32_t>(p.y);
}

bool IsWiring(const CComponent* part) {
    return part->GetKind() == ComponentKind::SPLITTER || part->GetKind() == ComponentKind::TUNNEL;
}

// One end of a wiring part: its pair of ports and what the pass decided for it: the bits of
// its net it drives (its output then drives the net, or adds them to the net's driver) and
// whether it reads the net (its input is a load of it).
struct End {
    CComponent* part;
    CInputPort* in;
    COutputPort* out;
    CEndDrive* drive;
    int net = NONE;
    std::uint64_t drives = 0;
    bool reads = false;
};

// A wire, or the ports at a point without a wire. Its source is the output of a component
// that drives it (port), else the first end that drives bits of it (primary); further ends
// that drive other bits of it hand them to that one.
struct Net {
    CWire* wire = nullptr;
    std::vector<CInputPort*> loads;  // a point's inputs
    COutputPort* port = nullptr;
    std::vector<std::size_t> ends;
    int primary = NONE;
    bool error = false;
    // The width met on the other side of a net driven twice, for the message.
    int errorWidth = 0;
};

class CResolver {
public:
    CResolver(const std::vector<CConnectionPoint>& points,
              const std::function<void(CWire*, const CPort*)>& attached)
        : m_points(points), m_attached(attached) {}

    void AddSplitter(CSplitter* splitter) {
        Node node{splitter, m_ends.size(), 0};
        AddEnds(splitter, splitter->ResetDrives());
        node.count = m_ends.size() - node.first;
        m_splitters.push_back(node);
    }
    void AddTunnel(CTunnel* tunnel) {
        tunnel->m_feeds.clear();
        tunnel->m_sources.clear();
        tunnel->m_bFeedsFound = true;
        m_tunnelGroups[tunnel->GetName()].push_back(m_ends.size());
        AddEnds(tunnel, tunnel->ResetDrives());
    }

    void Resolve() {
        FindNets();
        // Each round lets the bits that reach a part pass on; the bits an end drives only
        // grow, so that the rounds end even where wiring parts close a loop.
        const std::size_t most = 64 * (m_ends.size() + 1);
        for (std::size_t round = 0; round < most; ++round) {
            bool changed = false;
            for (const Node& node : m_splitters) changed |= StepSplitter(node);
            for (auto& [name, group] : m_tunnelGroups) changed |= StepTunnels(group);
            if (!changed)
                break;
        }
        Link();
    }

    bool AnyBus() const {
        for (const End& end : m_ends)
            if (end.in->m_nWidth > 1)
                return true;
        return false;
    }

private:
    struct Node {
        CSplitter* splitter;
        std::size_t first;
        std::size_t count;
    };

    void AddEnds(CComponent* part, std::vector<CEndDrive>& drives) {
        const std::size_t pairs = std::min(part->m_inputs.size(), part->m_outputs.size());
        for (CInputPort* in : part->m_inputs) {
            in->Disconnect();
            in->m_bWidthError = false;
        }
        for (COutputPort* out : part->m_outputs) {
            out->Disconnect();
            out->m_bWidthError = false;
        }
        drives.assign(pairs, CEndDrive{});
        for (std::size_t i = 0; i < pairs; ++i) {
            m_ends.push_back({part, part->m_inputs[i], part->m_outputs[i], &drives[i]});
            m_endsAt[KeyOf(part->m_inputs[i]->GetConnectionPoint())].push_back(m_ends.size() - 1);
        }
    }

    // Each end joins the net of the first wire at its point, or the net of its point's ports.
    void FindNets() {
        std::unordered_map<std::uint64_t, int> pointNets;
        std::unordered_map<const CWire*, int> wireNets;
        for (const CConnectionPoint& p : m_points) {
            const auto at = m_endsAt.find(KeyOf({p.x, p.y}));
            if (at == m_endsAt.end())
                continue;
            if (p.wire != nullptr) {
                auto [it, fresh] = wireNets.try_emplace(p.wire, static_cast<int>(m_nets.size()));
                if (fresh) {
                    Net net;
                    net.wire = p.wire;
                    if (!p.wire->m_inputs.empty())
                        net.port = p.wire->m_inputs.front()->m_pLink;
                    m_nets.push_back(net);
                }
                for (std::size_t e : at->second)
                    if (m_ends[e].net == NONE || m_nets[m_ends[e].net].wire == nullptr)
                        m_ends[e].net = it->second;
            } else if (p.port != nullptr) {
                auto [it, fresh] =
                    pointNets.try_emplace(at->first, static_cast<int>(m_nets.size()));
                if (fresh)
                    m_nets.emplace_back();
                Net& net = m_nets[it->second];
                if (p.port->m_nDirection == PORT_INPUT) {
                    net.loads.push_back(static_cast<CInputPort*>(p.port));
                } else if (net.port == nullptr) {
                    net.port = static_cast<COutputPort*>(p.port);
                }
                for (std::size_t e : at->second)
                    if (m_ends[e].net == NONE)
                        m_ends[e].net = it->second;
            }
        }
        // Tunnels and splitter ends that meet at one point without a wire share one net.
        for (auto& [key, ends] : m_endsAt) {
            int shared = NONE;
            for (std::size_t e : ends) shared = shared == NONE ? m_ends[e].net : shared;
            if (shared == NONE && ends.size() > 1) {
                shared = static_cast<int>(m_nets.size());
                m_nets.emplace_back();
            }
            for (std::size_t e : ends)
                if (m_ends[e].net == NONE)
                    m_ends[e].net = shared;
        }
        for (std::size_t e = 0; e < m_ends.size(); ++e)
            if (m_ends[e].net != NONE)
                m_nets[m_ends[e].net].ends.push_back(e);
    }

    // The bits of a net driven now: all of a component's output, and what ends drive.
    std::uint64_t DrivenBits(int n) const {
        if (n == NONE)
            return 0;
        const Net& net = m_nets[n];
        std::uint64_t bits = net.port != nullptr ? WidthMask(net.port->m_nWidth) : 0;
        for (std::size_t e : net.ends) bits |= m_ends[e].drives;
        return bits;
    }

    // The bits that reach an end from its net: driven by anything but the end itself.
    std::uint64_t Arriving(std::size_t e) const {
        return DrivenBits(m_ends[e].net) & ~m_ends[e].drives;
    }

    int NetWidth(int n, std::size_t fallback) const {
        if (n != NONE && m_nets[n].port != nullptr)
            return m_nets[n].port->m_nWidth;
        if (n != NONE)
            for (std::size_t e : m_nets[n].ends)
                if (m_ends[e].drives != 0)
                    return m_ends[e].out->m_nWidth;
        return m_ends[fallback].in->m_nWidth;
    }

    bool Grow(std::size_t e, std::uint64_t bits, bool reads) {
        End& end = m_ends[e];
        if (end.net == NONE)
            return false;
        const std::uint64_t drives = end.drives | bits;
        const bool read = end.reads || reads;
        if (drives == end.drives && read == end.reads)
            return false;
        end.drives = drives;
        end.reads = read;
        return true;
    }

    // `otherWidth` is what drives the end's bits from the other side.
    void MarkError(std::size_t e, int otherWidth) {
        End& end = m_ends[e];
        end.in->m_bWidthError = true;
        end.out->m_bWidthError = true;
        if (end.net != NONE) {
            Net& net = m_nets[end.net];
            net.error = true;
            if (net.errorWidth == 0)
                net.errorWidth = otherWidth;
        }
    }

    // Bits that reach the combined end go to the split ends that carry them, bits that reach
    // a split end go to the combined end; a bit that reaches it from both sides is driven
    // twice.
    bool StepSplitter(const Node& node) {
        bool changed = false;
        const std::size_t c = node.first;
        const std::uint64_t fromBus = Arriving(c);
        std::uint64_t fromEnds = 0;
        const std::vector<CBitRange>& ranges = node.splitter->GetEnds();
        for (std::size_t j = 0; j + 1 < node.count && j < ranges.size(); ++j) {
            const std::size_t e = c + 1 + j;
            const CBitRange& range = ranges[j];
            const std::uint64_t mask = WidthMask(range.Width());
            const std::uint64_t here = Arriving(e) & mask;
            if (((here << range.low) & fromBus) != 0 && !m_ends[e].in->m_bWidthError) {
                // Both sides' bits are the split end's: its width on either net.
                MarkError(e, NetWidth(m_ends[e].net, e));
                MarkError(c, NetWidth(m_ends[c].net, c));
                changed = true;
            }
            changed |= Grow(e, (fromBus >> range.low) & mask & ~here, here != 0);
            fromEnds |= here << range.low;
        }
        changed |= Grow(c, fromEnds & ~fromBus, fromBus != 0);
        return changed;
    }

    // The tunnels of one name join their nets: the bits that reach the name from one net go
    // to every other; bits that reach it from two nets are driven twice. Tunnels on one net
    // count once, through the first of them.
    bool StepTunnels(const std::vector<std::size_t>& group) {
        // Per net of the group: its first tunnel and what the group's tunnels drive there.
        std::vector<std::size_t> first;
        std::vector<std::uint64_t> own;
        std::vector<std::size_t> slotOf(group.size(), SIZE_MAX);
        std::unordered_map<int, std::size_t> slots;
        for (std::size_t g = 0; g < group.size(); ++g) {
            const End& end = m_ends[group[g]];
            if (end.net == NONE)
                continue;
            const auto [it, fresh] = slots.try_emplace(end.net, first.size());
            if (fresh) {
                first.push_back(group[g]);
                own.push_back(0);
            }
            slotOf[g] = it->second;
            own[it->second] |= end.drives;
        }
        std::vector<std::uint64_t> arriving;
        std::uint64_t all = 0;
        std::uint64_t twice = 0;
        for (std::size_t i = 0; i < first.size(); ++i) {
            arriving.push_back(DrivenBits(m_ends[first[i]].net) & ~own[i]);
            twice |= all & arriving.back();
            all |= arriving.back();
        }
        bool changed = false;
        for (std::size_t i = 0; i < first.size(); ++i) {
            const std::size_t f = first[i];
            if ((arriving[i] & twice) != 0 && !m_ends[f].in->m_bWidthError) {
                for (std::size_t k = 0; k < first.size(); ++k) {
                    if (k != i && (arriving[k] & arriving[i]) != 0) {
                        MarkError(f, NetWidth(m_ends[first[k]].net, first[k]));
                        break;
                    }
                }
                changed = true;
            }
            changed |= Grow(f, all & ~arriving[i], arriving[i] != 0);
        }
        // The others on a net read it as its first tunnel does.
        for (std::size_t g = 0; g < group.size(); ++g)
            if (slotOf[g] != SIZE_MAX && first[slotOf[g]] != group[g])
                changed |= Grow(group[g], 0, arriving[slotOf[g]] != 0);
        return changed;
    }

    void Attach(CWire* wire, const CPort* port) {
        if (m_attached)
            m_attached(wire, port);
    }

    // Ports linked at a point without a wire: different widths mark both, as other links do.
    static void MarkIfWidthsDiffer(COutputPort* out, CInputPort* in) {
        if (out->m_nWidth != in->m_nWidth) {
            out->m_bWidthError = true;
            in->m_bWidthError = true;
        }
    }

    void LinkTunnels() {
        for (auto& [name, group] : m_tunnelGroups) {
            // Tunnels take the width of what drives their name.
            int width = 0;
            for (std::size_t e : group)
                if (width == 0 && m_ends[e].reads && Arriving(e) != 0)
                    width = NetWidth(m_ends[e].net, e);
            std::vector<std::pair<CTunnel*, std::uint64_t>> sources;
            std::vector<CTunnel*> feeds;
            std::vector<int> sourced;  // of the tunnels on one net, the first is its source
            for (std::size_t e : group) {
                auto* tunnel = static_cast<CTunnel*>(m_ends[e].part);
                if (width > 0)
                    tunnel->SetBusWidth(width);
                const std::uint64_t arriving = Arriving(e);
                const int net = m_ends[e].net;
                if (m_ends[e].reads && arriving != 0 &&
                    std::find(sourced.begin(), sourced.end(), net) == sourced.end()) {
                    sources.emplace_back(tunnel, arriving);
                    sourced.push_back(net);
                }
                if (m_ends[e].drives != 0)
                    feeds.push_back(tunnel);
            }
            if (feeds.empty())
                continue;
            for (auto& [source, bits] : sources) {
                source->m_sources = sources;
                source->m_feeds = feeds;
            }
        }
    }

    void Link() {
        LinkTunnels();
        // Each net's driver: a component's output, else its first driving end; the other
        // driving ends hand their bits to that one, which wakes when they change.
        for (std::size_t n = 0; n < m_nets.size(); ++n) {
            Net& net = m_nets[n];
            std::uint64_t seen = net.port != nullptr ? WidthMask(net.port->m_nWidth) : 0;
            for (std::size_t e : net.ends) {
                End& end = m_ends[e];
                if (end.drives == 0)
                    continue;
                if ((seen & end.drives) != 0 && !end.in->m_bWidthError)
                    MarkError(e, NetWidth(static_cast<int>(n), e));
                seen |= end.drives;
                end.drive->mask = end.drives;
                if (net.port == nullptr && net.primary == NONE) {
                    net.primary = static_cast<int>(e);
                    continue;
                }
                if (net.primary == NONE)
                    continue;
                End& primary = m_ends[net.primary];
                primary.drive->others.emplace_back(end.out, end.drives);
                end.out->SetReceiver(primary.part);
                if (net.wire != nullptr)
                    Attach(net.wire, end.out);
            }
        }
        for (Net& net : m_nets) {
            if (net.primary == NONE)
                continue;
            End& end = m_ends[net.primary];
            if (net.wire != nullptr) {
                net.wire->ConnectDriver(end.out);
                Attach(net.wire, end.out);
            } else {
                for (CInputPort* load : net.loads) {
                    load->SetLink(end.out);
                    MarkIfWidthsDiffer(end.out, load);
                    if (end.out->m_receivers.empty())
                        end.out->SetReceiver(load->m_pOwner);
                }
            }
        }
        for (End& end : m_ends) {
            if (end.net == NONE || !end.reads)
                continue;
            Net& net = m_nets[end.net];
            if (net.wire != nullptr) {
                net.wire->AddLoad(end.in);
                Attach(net.wire, end.in);
                continue;
            }
            COutputPort* driver = net.port != nullptr   ? net.port
                                  : net.primary != NONE ? m_ends[net.primary].out
                                                        : nullptr;
            if (driver == nullptr)
                continue;
            end.in->SetLink(driver);
            MarkIfWidthsDiffer(driver, end.in);
            // A part that reads its own end's net needs no wake from it; further wiring parts
            // at the point of another wiring end are woken after its first receiver.
            if (driver->m_receivers.empty()) {
                driver->SetReceiver(end.part);
            } else if (driver->m_pOwner != end.part && IsWiring(driver->m_pOwner) &&
                       std::find(driver->m_receivers.begin(), driver->m_receivers.end(),
                                 end.part) == driver->m_receivers.end()) {
                driver->m_receivers.push_back(end.part);
            }
        }
        for (Net& net : m_nets) {
            if (net.error && net.wire != nullptr) {
                net.wire->m_bWidthError = true;
                if (net.wire->m_nErrorWidth == 0)
                    net.wire->m_nErrorWidth = static_cast<std::uint8_t>(net.errorWidth);
            }
        }
        // An end linked to a wire whose pins disagree is marked like the wire's other pins;
        // an end's two ports sit at one place and are marked together.
        for (End& end : m_ends) {
            if (end.net == NONE || (end.drives == 0 && !end.reads))
                continue;
            const CWire* wire = m_nets[end.net].wire;
            if ((wire != nullptr && wire->m_bWidthError) || end.in->m_bWidthError ||
                end.out->m_bWidthError) {
                end.in->m_bWidthError = true;
                end.out->m_bWidthError = true;
            }
        }
    }

    const std::vector<CConnectionPoint>& m_points;
    const std::function<void(CWire*, const CPort*)>& m_attached;
    std::vector<End> m_ends;
    std::vector<Net> m_nets;
    std::vector<Node> m_splitters;
    // In name order, so that the result does not hang on the order of a hash.
    std::map<std::string, std::vector<std::size_t>> m_tunnelGroups;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_endsAt;
};

}  // namespace

CBusValue MergeDrive(const CEndDrive* drive, const CBusValue& own, int width) {
    const std::uint64_t all = WidthMask(width);
    if (drive == nullptr || ((drive->mask & all) == all && drive->others.empty()))
        return own;
    CBusValue merged = BusOfLevel(LEVEL_OPEN, width);
    auto take = [&merged](const CBusValue& from, std::uint64_t bits) {
        merged.value = (merged.value & ~bits) | (from.value & bits);
        merged.undefined = (merged.undefined & ~bits) | (from.undefined & bits);
        merged.open = (merged.open & ~bits) | (from.open & bits);
    };
    take(own, drive->mask & all);
    for (const auto& [out, bits] : drive->others)
        if (out->m_nWidth == width)
            take(out->GetBus(), bits & all);
    return merged;
}

void PassOnAtOnce(COutputPort* out, const CBusValue& value, CSimulator* sim) {
    if (out->m_pBus != nullptr) {
        *out->m_pBus = value;
    } else {
        out->m_nLevel = BitLevel(value, 0);
        if (out->m_pImage != nullptr && out->m_pImage->level != nullptr)
            *out->m_pImage->level = out->m_nLevel;
    }
    CSimTarget* wake = out->m_pImage != nullptr   ? out->m_pImage->wake
                       : out->m_receivers.empty() ? nullptr
                                                  : out->m_receivers.front();
    if (wake != nullptr)
        wake->Simulate(sim);
    // Wiring parts that read the same point as well (the rebuild adds only those).
    for (std::size_t i = 1; i < out->m_receivers.size(); ++i)
        if (IsWiring(out->m_receivers[i]))
            out->m_receivers[i]->Simulate(sim);
}

bool PassesFirst(const COutputPort* out) {
    return out->m_pBus == nullptr && out->m_nLevel == LEVEL_UNDEFINED;
}

bool ResolveWiring(CComponent* level, const std::vector<CConnectionPoint>& points,
                   const std::function<void(CWire*, const CPort*)>& attached) {
    CResolver* resolver = nullptr;
    std::unique_ptr<CResolver> owner;
    for (CComponent* child : level->m_children) {
        const ComponentKind kind = child->GetKind();
        if (kind != ComponentKind::SPLITTER && kind != ComponentKind::TUNNEL)
            continue;
        if (resolver == nullptr) {
            owner = std::make_unique<CResolver>(points, attached);
            resolver = owner.get();
        }
        if (kind == ComponentKind::SPLITTER) {
            resolver->AddSplitter(static_cast<CSplitter*>(child));
        } else {
            resolver->AddTunnel(static_cast<CTunnel*>(child));
        }
    }
    if (resolver == nullptr)
        return false;
    resolver->Resolve();
    return resolver->AnyBus();
}
