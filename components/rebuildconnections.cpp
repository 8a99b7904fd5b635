#include "components/rebuildconnections.h"

#include <cstdint>
#include <vector>

#include "components/wire.h"
#include "components/wiringresolver.h"
#include "model/component.h"
#include "model/connectionpoint.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

constexpr std::uint32_t NIL = 0xFFFFFFFFu;

// The points that share one coordinate pair, with the first input and the first output among
// them and every member in list order.
struct Group {
    std::uint64_t key;
    std::uint32_t firstInput = NIL;
    std::uint32_t firstOutput = NIL;
    std::uint32_t head = NIL;
    std::uint32_t tail = NIL;
};

std::uint64_t KeyOf(const CConnectionPoint& p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
           static_cast<std::uint32_t>(p.y);
}

// Points along one row of the drawing land in nearby slots, so that neighbouring components,
// which come one after another in the list, touch the same few cache lines; rows scatter.
std::size_t SlotOf(const CConnectionPoint& p, std::size_t mask) {
    return (static_cast<std::uint32_t>(p.x) + static_cast<std::uint32_t>(p.y) * 0x9E3779B1u) & mask;
}

// Each point forgets its links and joins the group of its coordinates, in one pass; the
// arrays keep their storage from one rebuild to the next, so that rebuilding a large level
// again does not fault fresh pages in.
class CPointGroups {
public:
    enum : std::uint8_t { INPUT, OUTPUT, WIRE, NONE };

    void ForgetAndGroup(const std::vector<CConnectionPoint>& points) {
        m_bAnyBus = false;
        const std::size_t n = points.size();
        std::size_t capacity = 16;
        while (capacity < n + n / 2) capacity *= 2;
        m_slots.assign(capacity, NIL);
        m_groups.clear();
        m_groupOf.resize(n);
        m_next.assign(n, NIL);
        m_kind.resize(n);
        const std::size_t mask = capacity - 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            // Ports are scattered over the heap: fetch the ones a few points ahead early.
            if (i + AHEAD < n) {
                __builtin_prefetch(points[i + AHEAD].port);
                __builtin_prefetch(&m_slots[SlotOf(points[i + AHEAD], mask)]);
            }
            const CConnectionPoint& p = points[i];
            if (p.wire) {
                p.wire->DropPorts();
                p.wire->m_nWidth = 1;
                p.wire->m_bWidthError = false;
                p.wire->m_nErrorWidth = 0;
                p.wire->m_bWidthSeen = false;
                m_kind[i] = WIRE;
            } else if (p.port) {
                p.port->Disconnect();
                p.port->m_bWidthError = false;
                m_bAnyBus = m_bAnyBus || p.port->m_nWidth > 1;
                m_kind[i] = p.port->m_nDirection == PORT_INPUT ? INPUT : OUTPUT;
            } else {
                m_kind[i] = NONE;
            }
            Insert(p, i, mask);
        }
    }

    const Group& GroupOf(std::uint32_t point) const { return m_groups[m_groupOf[point]]; }
    std::uint32_t Next(std::uint32_t point) const { return m_next[point]; }
    std::uint8_t Kind(std::uint32_t point) const { return m_kind[point]; }
    // Whether a port of the level is wider than one bit: without one no width can differ.
    bool AnyBus() const { return m_bAnyBus; }

    static constexpr std::uint32_t AHEAD = 8;

private:
    void Insert(const CConnectionPoint& p, std::uint32_t index, std::size_t mask) {
        const std::uint64_t key = KeyOf(p);
        std::size_t slot = SlotOf(p, mask);
        while (m_slots[slot] != NIL && m_groups[m_slots[slot]].key != key) {
            slot = (slot + 1) & mask;
        }
        if (m_slots[slot] == NIL) {
            m_slots[slot] = static_cast<std::uint32_t>(m_groups.size());
            m_groups.push_back(Group{key});
        }
        const std::uint32_t g = m_slots[slot];
        Group& group = m_groups[g];
        m_groupOf[index] = g;
        if (group.head == NIL) {
            group.head = index;
        } else {
            m_next[group.tail] = index;
        }
        group.tail = index;
        if (m_kind[index] == INPUT && group.firstInput == NIL)
            group.firstInput = index;
        if (m_kind[index] == OUTPUT && group.firstOutput == NIL)
            group.firstOutput = index;
    }

    std::vector<std::uint32_t> m_slots;
    std::vector<Group> m_groups;
    std::vector<std::uint32_t> m_groupOf;
    std::vector<std::uint32_t> m_next;
    std::vector<std::uint8_t> m_kind;
    bool m_bAnyBus = false;
};

// Ports of different widths linked directly are both marked; the input reads undefined.
void Link(CPort* output, CPort* input) {
    auto* out = static_cast<COutputPort*>(output);
    auto* in = static_cast<CInputPort*>(input);
    out->SetReceiver(in->m_pOwner);
    in->SetLink(out);
    if (out->m_nWidth != in->m_nWidth) {
        out->m_bWidthError = true;
        in->m_bWidthError = true;
    }
}

// The first pin met gives the wire its width, and a driver's width wins over its loads'; a
// second width is an error, the other width kept for the message that names both.
void MeetWidth(CWire* wire, const CPort* port, bool driver) {
    const std::uint8_t width = port->m_nWidth;
    if (!wire->m_bWidthSeen) {
        wire->m_bWidthSeen = true;
        wire->m_nWidth = width;
        return;
    }
    if (width == wire->m_nWidth)
        return;
    if (!wire->m_bWidthError) {
        wire->m_bWidthError = true;
        wire->m_nErrorWidth = driver ? wire->m_nWidth : width;
    } else if (driver && wire->m_nErrorWidth == width) {
        wire->m_nErrorWidth = wire->m_nWidth;
    }
    if (driver)
        wire->m_nWidth = width;
}

// After every link is made: a bus wire's own ports take its width, and every pin on a wire
// with a width error is marked with it.
void ApplyWidths(const std::vector<CConnectionPoint>& points, const CPointGroups& groups) {
    const std::uint32_t n = static_cast<std::uint32_t>(points.size());
    for (std::uint32_t a = 0; a < n; ++a) {
        if (groups.Kind(a) != CPointGroups::WIRE)
            continue;
        CWire* wire = points[a].wire;
        const int width = wire->m_nWidth;
        if (width > 1) {
            for (CInputPort* in : wire->m_inputs)
                if (in->m_nWidth != width)
                    in->SetWidth(width);
            for (COutputPort* out : wire->m_outputs)
                if (out->m_nWidth != width)
                    out->SetWidth(width);
        }
        if (!wire->m_bWidthError)
            continue;
        for (std::uint32_t b = groups.GroupOf(a).head; b != NIL; b = groups.Next(b)) {
            if (points[b].port != nullptr)
                points[b].port->m_bWidthError = true;
        }
    }
}

}  // namespace

// Each point is matched only against the points at its own coordinates, in list order, which
// makes exactly the links of comparing every pair of points in list order.
void RebuildConnections(CComponent* level) {
    // Scratch storage kept between rebuilds, like the groups' arrays.
    thread_local std::vector<CConnectionPoint> points;
    thread_local CPointGroups groups;
    points.clear();
    level->CollectConnectionPoints(points);
    groups.ForgetAndGroup(points);

    const std::uint32_t n = static_cast<std::uint32_t>(points.size());
    for (std::uint32_t a = 0; a < n; ++a) {
        if (a + CPointGroups::AHEAD < n)
            __builtin_prefetch(points[a + CPointGroups::AHEAD].port);
        const CConnectionPoint& pa = points[a];
        const Group& group = groups.GroupOf(a);
        switch (groups.Kind(a)) {
            // A port links to the first port of the other direction at its point.
            case CPointGroups::INPUT:
                if (group.firstOutput != NIL)
                    Link(points[group.firstOutput].port, pa.port);
                break;
            case CPointGroups::OUTPUT:
                if (group.firstInput != NIL)
                    Link(pa.port, points[group.firstInput].port);
                break;
            case CPointGroups::WIRE:
                for (std::uint32_t b = group.head; b != NIL; b = groups.Next(b)) {
                    if (groups.Kind(b) == CPointGroups::OUTPUT) {
                        pa.wire->ConnectDriver(static_cast<COutputPort*>(points[b].port));
                        MeetWidth(pa.wire, points[b].port, true);
                    } else if (groups.Kind(b) == CPointGroups::INPUT) {
                        pa.wire->AddLoad(static_cast<CInputPort*>(points[b].port));
                        MeetWidth(pa.wire, points[b].port, false);
                    }
                }
                break;
            default:
                break;
        }
    }
    // The wiring parts that join nets (splitters, tunnels) last, as they need every net's
    // driver, and before the widths are applied, so that their ports take part in the check.
    const bool wiringBus = ResolveWiring(level, points, [](CWire* wire, const CPort* port) {
        MeetWidth(wire, port, port->m_nDirection == PORT_OUTPUT);
    });
    if (groups.AnyBus() || wiringBus)
        ApplyWidths(points, groups);
}

namespace {

void MarkWireError(CComponent* owner, int otherWidth) {
    if (auto* wire = KindCast<CWire>(owner); wire != nullptr && !wire->m_bWidthError) {
        wire->m_bWidthError = true;
        wire->m_nErrorWidth = static_cast<std::uint8_t>(otherWidth);
    }
}

}  // namespace

void MarkWidthErrors(CComponent* tree) {
    for (CComponent* child : tree->m_children) {
        for (CInputPort* in : child->m_inputs) {
            COutputPort* out = in->m_pLink;
            if (out == nullptr || out->m_nWidth == in->m_nWidth)
                continue;
            in->m_bWidthError = true;
            out->m_bWidthError = true;
            MarkWireError(child, out->m_nWidth);
            MarkWireError(out->m_pOwner, in->m_nWidth);
        }
        MarkWidthErrors(child);
    }
}
