#include "model/rebuildconnections.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "components/wire.h"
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

// Groups the points by coordinates in one pass; `next` chains each group's members.
class CPointGroups {
public:
    explicit CPointGroups(const std::vector<CConnectionPoint>& points)
        : m_groupOf(points.size()), m_next(points.size(), NIL) {
        std::size_t capacity = 16;
        while (capacity < points.size() + points.size() / 2) capacity *= 2;
        m_slots.assign(capacity, NIL);
        m_shift = 64 - std::countr_zero(capacity);
        for (std::uint32_t i = 0; i < points.size(); ++i) Insert(points[i], i);
    }

    const Group& GroupOf(std::uint32_t point) const { return m_groups[m_groupOf[point]]; }
    std::uint32_t Next(std::uint32_t point) const { return m_next[point]; }

private:
    void Insert(const CConnectionPoint& p, std::uint32_t index) {
        const std::uint64_t key = KeyOf(p);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> m_shift;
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
        if (p.port) {
            std::uint32_t& first =
                p.port->m_nDirection == PORT_INPUT ? group.firstInput : group.firstOutput;
            if (first == NIL)
                first = index;
        }
    }

    std::vector<std::uint32_t> m_slots;
    int m_shift = 0;
    std::vector<Group> m_groups;
    std::vector<std::uint32_t> m_groupOf;
    std::vector<std::uint32_t> m_next;
};

void Link(CPort* output, CPort* input) {
    auto* out = static_cast<COutputPort*>(output);
    auto* in = static_cast<CInputPort*>(input);
    out->SetReceiver(in->m_pOwner);
    in->SetLink(out);
}

}  // namespace

// Each point is matched only against the points at its own coordinates, in list order, which
// makes exactly the links of comparing every pair of points in list order.
void RebuildConnections(CComponent* level) {
    std::vector<CConnectionPoint> points;
    level->CollectConnectionPoints(points);

    for (const CConnectionPoint& p : points) {
        if (p.wire) {
            p.wire->DropPorts();
        } else if (p.port) {
            p.port->Disconnect();
        }
    }

    const CPointGroups groups(points);
    for (std::uint32_t a = 0; a < points.size(); ++a) {
        const CConnectionPoint& pa = points[a];
        const Group& group = groups.GroupOf(a);
        if (pa.port) {
            // A port links to the first port of the other direction at its point.
            if (pa.port->m_nDirection == PORT_INPUT) {
                if (group.firstOutput != NIL)
                    Link(points[group.firstOutput].port, pa.port);
            } else if (group.firstInput != NIL) {
                Link(pa.port, points[group.firstInput].port);
            }
        } else if (pa.wire) {
            for (std::uint32_t b = group.head; b != NIL; b = groups.Next(b)) {
                CPort* port = points[b].port;
                if (b == a || !port)
                    continue;
                if (port->m_nDirection == PORT_OUTPUT) {
                    pa.wire->ConnectDriver(static_cast<COutputPort*>(port));
                } else {
                    pa.wire->AddLoad(static_cast<CInputPort*>(port));
                }
            }
        }
    }
}
