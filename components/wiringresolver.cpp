#include "components/wiringresolver.h"

#include <algorithm>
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

namespace {

constexpr int NONE = -1;

enum class Dir : std::uint8_t { OPEN, IN, OUT };

std::uint64_t KeyOf(CPoint p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
           static_cast<std::uint32_t>(p.y);
}

// One end of a wiring part: its pair of ports and what the pass decided for it.
struct End {
    CComponent* part;
    CInputPort* in;
    COutputPort* out;
    int net = NONE;
    Dir dir = Dir::OPEN;
};

// A wire, or the ports at a point without a wire. Its source is the output of a component
// that drives it (port), or the end that the pass made drive it (end).
struct Net {
    CWire* wire = nullptr;
    std::vector<CInputPort*> loads;  // a point's inputs
    COutputPort* port = nullptr;
    int end = NONE;
    bool error = false;
    // The width met on the other side of a net driven twice, for the message.
    int errorWidth = 0;
    bool Driven() const { return port != nullptr || end != NONE; }
    int SourceWidth(const std::vector<End>& ends) const {
        return port != nullptr ? port->m_nWidth : end != NONE ? ends[end].out->m_nWidth : 1;
    }
};

class CResolver {
public:
    CResolver(const std::vector<CConnectionPoint>& points,
              const std::function<void(CWire*, const CPort*)>& attached)
        : m_points(points), m_attached(attached) {}

    void AddSplitter(CSplitter* splitter) {
        Node node{splitter, nullptr, m_ends.size(), 0};
        AddEnds(splitter);
        node.count = m_ends.size() - node.first;
        m_splitters.push_back(node);
    }
    void AddTunnel(CTunnel* tunnel) {
        tunnel->m_feeds.clear();
        tunnel->m_bFeedsFound = true;
        m_tunnelGroups[tunnel->GetName()].push_back(m_ends.size());
        AddEnds(tunnel);
    }

    void Resolve() {
        FindNets();
        for (bool changed = true; changed;) {
            changed = false;
            for (const Node& node : m_splitters) changed |= StepSplitter(node);
            for (auto& [name, group] : m_tunnelGroups) changed |= StepTunnels(group);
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
        CTunnel* tunnel;
        std::size_t first;
        std::size_t count;
    };

    void AddEnds(CComponent* part) {
        const std::size_t pairs = std::min(part->m_inputs.size(), part->m_outputs.size());
        for (CInputPort* in : part->m_inputs) {
            in->Disconnect();
            in->m_bWidthError = false;
        }
        for (COutputPort* out : part->m_outputs) {
            out->Disconnect();
            out->m_bWidthError = false;
        }
        for (std::size_t i = 0; i < pairs; ++i) {
            m_ends.push_back({part, part->m_inputs[i], part->m_outputs[i]});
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
    }

    // Whether the end's net is driven by something else than the end itself.
    bool DrivenElsewhere(std::size_t e) const {
        const End& end = m_ends[e];
        if (end.net == NONE)
            return false;
        const Net& net = m_nets[end.net];
        return net.port != nullptr || (net.end != NONE && net.end != static_cast<int>(e));
    }

    bool Drive(std::size_t e) {
        End& end = m_ends[e];
        end.dir = Dir::OUT;
        if (end.net != NONE && !m_nets[end.net].Driven())
            m_nets[end.net].end = static_cast<int>(e);
        return true;
    }

    int NetWidth(std::size_t e) const {
        return m_ends[e].net == NONE ? m_ends[e].in->m_nWidth
                                     : m_nets[m_ends[e].net].SourceWidth(m_ends);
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

    bool StepSplitter(const Node& node) {
        bool changed = false;
        const std::size_t c = node.first;
        if (m_ends[c].dir == Dir::OPEN && DrivenElsewhere(c)) {
            m_ends[c].dir = Dir::IN;
            changed = true;
        }
        for (std::size_t e = c + 1; e < c + node.count; ++e) {
            if (m_ends[e].dir != Dir::OPEN)
                continue;
            if (m_ends[c].dir == Dir::IN) {
                // Driven from the combined side: a split end driven as well has its bits
                // driven twice.
                if (DrivenElsewhere(e)) {
                    m_ends[e].dir = Dir::IN;
                    // Both sides' bits are the split end's: its width on either net.
                    MarkError(e, NetWidth(e));
                    MarkError(c, NetWidth(c));
                    changed = true;
                } else if (m_ends[e].net != NONE) {
                    changed |= Drive(e);
                }
            } else if (DrivenElsewhere(e)) {
                m_ends[e].dir = Dir::IN;
                changed = true;
            }
        }
        if (m_ends[c].dir == Dir::OPEN && m_ends[c].net != NONE) {
            for (std::size_t e = c + 1; e < c + node.count; ++e) {
                if (m_ends[e].dir == Dir::IN) {
                    changed |= Drive(c);
                    break;
                }
            }
        }
        return changed;
    }

    bool StepTunnels(std::vector<std::size_t>& group) {
        // The source: the first tunnel whose net another part drives.
        std::size_t source = SIZE_MAX;
        for (std::size_t e : group)
            if (m_ends[e].dir == Dir::IN)
                source = e;
        bool changed = false;
        if (source == SIZE_MAX) {
            for (std::size_t e : group) {
                if (DrivenElsewhere(e)) {
                    source = e;
                    m_ends[e].dir = Dir::IN;
                    changed = true;
                    break;
                }
            }
            if (source == SIZE_MAX)
                return false;
        }
        const int sourceNet = m_ends[source].net;
        for (std::size_t e : group) {
            End& end = m_ends[e];
            if (end.dir != Dir::OPEN || end.net == NONE)
                continue;
            if (end.net == sourceNet) {
                end.dir = Dir::IN;  // on the source's own net: nothing to pass on
                changed = true;
            } else if (DrivenElsewhere(e)) {
                end.dir = Dir::IN;
                MarkError(e, NetWidth(source));
                MarkError(source, NetWidth(e));
                changed = true;
            } else {
                changed |= Drive(e);
            }
        }
        return changed;
    }

    void Attach(CWire* wire, const CPort* port) {
        if (m_attached)
            m_attached(wire, port);
    }

    void Link() {
        // Tunnels take the width of what drives their name.
        for (auto& [name, group] : m_tunnelGroups) {
            int width = 0;
            for (std::size_t e : group)
                if (m_ends[e].dir == Dir::IN && m_ends[e].net != NONE && width == 0)
                    width = m_nets[m_ends[e].net].SourceWidth(m_ends);
            CTunnel* source = nullptr;
            for (std::size_t e : group) {
                auto* tunnel = static_cast<CTunnel*>(m_ends[e].part);
                if (width > 0)
                    tunnel->SetBusWidth(width);
                if (m_ends[e].dir == Dir::IN && source == nullptr &&
                    m_nets[m_ends[e].net].end != static_cast<int>(e))
                    source = tunnel;
            }
            for (std::size_t e : group)
                if (source != nullptr && m_ends[e].dir == Dir::OUT)
                    source->m_feeds.push_back(static_cast<CTunnel*>(m_ends[e].part));
        }
        for (std::size_t e = 0; e < m_ends.size(); ++e) {
            End& end = m_ends[e];
            if (end.net == NONE)
                continue;
            Net& net = m_nets[end.net];
            if (end.dir == Dir::OUT && net.end == static_cast<int>(e)) {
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
        }
        for (std::size_t e = 0; e < m_ends.size(); ++e) {
            End& end = m_ends[e];
            if (end.net == NONE || end.dir != Dir::IN)
                continue;
            Net& net = m_nets[end.net];
            if (net.wire != nullptr) {
                net.wire->AddLoad(end.in);
                Attach(net.wire, end.in);
            } else {
                COutputPort* driver = net.port != nullptr ? net.port : m_ends[net.end].out;
                end.in->SetLink(driver);
                MarkIfWidthsDiffer(driver, end.in);
                if (driver->m_receivers.empty())
                    driver->SetReceiver(end.part);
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
            if (end.net == NONE || end.dir == Dir::OPEN)
                continue;
            const CWire* wire = m_nets[end.net].wire;
            if ((wire != nullptr && wire->m_bWidthError) || end.in->m_bWidthError ||
                end.out->m_bWidthError) {
                end.in->m_bWidthError = true;
                end.out->m_bWidthError = true;
            }
        }
    }

    // Ports linked at a point without a wire: different widths mark both, as other links do.
    static void MarkIfWidthsDiffer(COutputPort* out, CInputPort* in) {
        if (out->m_nWidth != in->m_nWidth) {
            out->m_bWidthError = true;
            in->m_bWidthError = true;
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
