/*
 * Works out which wires follow parts being moved, and redraws their course. The constructor
 * matches wire nodes to pins by coordinates alone, sorts the touching wires into carried and
 * stretched ones, and copies the segment ends of the latter as plain numbers. Stretch rebuilds
 * those wires from the copies, so each call takes the whole offset from the start, not a further
 * step. The first Stretch sets the original pieces aside; Swap then exchanges them with the
 * rebuilt ones, and the destructor frees whichever set the wires do not hold.
 */
#include "document/wirestretch.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "components/complexcomponent.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wirepieceindex.h"
#include "components/wiresegment.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

// Packs x into the upper and y into the lower 32 bits. Going through uint32 keeps a negative y
// from sign-extending over x: (1, -1) becomes 0x00000001FFFFFFFF.
std::uint64_t KeyOf(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

void AddPins(CComponent* component, std::unordered_set<std::uint64_t>& points) {
    for (CInputPort* port : component->m_inputs) {
        const CPoint p = port->GetConnectionPoint();
        points.insert(KeyOf(p.x, p.y));
    }
    for (COutputPort* port : component->m_outputs) {
        const CPoint p = port->GetConnectionPoint();
        points.insert(KeyOf(p.x, p.y));
    }
}

void DeletePieces(std::vector<CWirePiece*>& pieces) {
    for (CWirePiece* piece : pieces) {
        delete piece;
    }
    pieces.clear();
}

}  // namespace

CWireStretch::CWireStretch(CComplexComponent* level, const std::vector<CComponent*>& moved) {
    const std::unordered_set<const CComponent*> movedSet(moved.begin(), moved.end());
    std::unordered_set<std::uint64_t> movedPins;
    for (CComponent* component : moved) {
        if (component->GetKind() != ComponentKind::WIRE)
            AddPins(component, movedPins);
    }
    // Moved parts without pins leave both lists empty, so IsEmpty holds.
    if (movedPins.empty())
        return;
    // The pins that stay, gathered only once a wire is found to touch a moved one.
    std::unordered_set<std::uint64_t> stayingPins;
    bool stayingKnown = false;
    for (CComponent* child : level->m_children) {
        auto* wire = KindCast<CWire>(child);
        if (wire == nullptr || movedSet.count(wire) != 0)
            continue;
        bool touches = false;
        for (CWirePiece* piece : wire->m_pieces) {
            if (piece->GetPieceKind() == PIECE_NODE) {
                const auto* node = static_cast<const CWireNode*>(piece);
                touches = touches || movedPins.count(KeyOf(node->x, node->y)) != 0;
            }
        }
        if (!touches)
            continue;
        if (!stayingKnown) {
            for (CComponent* other : level->m_children) {
                if (other->GetKind() != ComponentKind::WIRE && movedSet.count(other) == 0)
                    AddPins(other, stayingPins);
            }
            stayingKnown = true;
        }
        // Carried when every end, free or on a pin, lies on a moved pin.
        bool carried = true;
        for (CWirePiece* piece : wire->m_pieces) {
            if (piece->GetPieceKind() != PIECE_NODE)
                continue;
            const auto* node = static_cast<const CWireNode*>(piece);
            const std::uint64_t key = KeyOf(node->x, node->y);
            // A joint inside the wire may lie off the moved pins without forcing a stretch; an end
            // may not. With one end on a moved pin and the other on a staying one, the second
            // clears `carried`.
            const bool end =
                (node->m_nAttach == 0 && node->m_nSplit == 0) || stayingPins.count(key) != 0;
            if (end && movedPins.count(key) == 0)
                carried = false;
        }
        if (carried) {
            m_carried.push_back(wire);
            continue;
        }
        StretchedWire stretched{wire, {}, {}};
        for (CWirePiece* piece : wire->m_pieces) {
            if (piece->GetPieceKind() != PIECE_SEGMENT)
                continue;
            const auto* segment = static_cast<const CWireSegment*>(piece);
            const CPoint first{segment->m_pFirst->x, segment->m_pFirst->y};
            const CPoint second{segment->m_pSecond->x, segment->m_pSecond->y};
            stretched.segments.push_back({first, second,
                                          movedPins.count(KeyOf(first.x, first.y)) != 0,
                                          movedPins.count(KeyOf(second.x, second.y)) != 0});
        }
        m_wires.push_back(std::move(stretched));
    }
}

CWireStretch::~CWireStretch() {
    for (StretchedWire& stretched : m_wires) {
        DeletePieces(stretched.kept);
    }
}

void CWireStretch::Stretch(int dx, int dy) {
    for (StretchedWire& stretched : m_wires) {
        CWire* wire = stretched.wire;
        // Later calls delete only what the previous Stretch built. After an odd number of Swaps
        // the wire holds its originals again, so calls of Stretch belong before Swap.
        if (!stretched.stashed) {
            stretched.kept.swap(wire->m_pieces);
            stretched.stashed = true;
        } else {
            DeletePieces(wire->m_pieces);
        }
        CWirePieceIndex index;
        const auto add = [wire, &index](CPoint a, CPoint b) {
            wire->AddSegment(a.x, a.y, b.x, b.y, &index);
        };
        for (const Segment& s : stretched.segments) {
            const CPoint first = s.firstMoves ? CPoint{s.first.x + dx, s.first.y + dy} : s.first;
            const CPoint second =
                s.secondMoves ? CPoint{s.second.x + dx, s.second.y + dy} : s.second;
            // One straight segment is still enough when both ends shift alike or the result lies
            // along an axis.
            if (s.firstMoves == s.secondMoves || first.x == second.x || first.y == second.y) {
                add(first, second);
                continue;
            }
            // The bend keeps the segment's direction where it meets the moved pin, as the
            // pin sticks out of its part that way; the piece to the node that stays turns.
            const CPoint& moving = s.firstMoves ? first : second;
            const CPoint& staying = s.firstMoves ? second : first;
            const CPoint& before = s.firstMoves ? s.first : s.second;
            // Judged from where the pin stood before the move; equal extents count as horizontal.
            // A pin at (0, 0) moved by (10, 20) with the other end at (40, 0) bends at (40, 20):
            // level from the pin, then up to the node.
            const bool horizontal =
                std::abs(before.x - staying.x) >= std::abs(before.y - staying.y);
            const CPoint bend =
                horizontal ? CPoint{staying.x, moving.y} : CPoint{moving.x, staying.y};
            add(first, bend);
            add(bend, second);
        }
    }
}

void CWireStretch::Swap() {
    for (StretchedWire& stretched : m_wires) {
        // A wire not yet stretched has nothing in `kept`, and swapping would empty it.
        if (stretched.stashed)
            stretched.kept.swap(stretched.wire->m_pieces);
    }
}
