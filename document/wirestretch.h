#pragma once

#include <vector>

#include "draw/geometry.h"

class CComplexComponent;
class CComponent;
class CWire;
class CWirePiece;

// The wires of a level that end on pins of parts being moved, planned once where the parts
// stand when the move begins. A wire whose every end (a free end or one on a pin) lies on a
// moved pin is carried along whole; any other wire stretches: its nodes on moved pins go
// with the parts, the rest stay, and a segment that would turn slanting gets a bend.
class CWireStretch {
public:
    // `moved` are the members being moved; wires among them move whole and are left out.
    CWireStretch(CComplexComponent* level, const std::vector<CComponent*>& moved);
    ~CWireStretch();
    CWireStretch(const CWireStretch&) = delete;
    CWireStretch& operator=(const CWireStretch&) = delete;

    // Wires to offset together with the moved parts.
    const std::vector<CComponent*>& GetCarried() const { return m_carried; }
    bool IsEmpty() const { return m_wires.empty() && m_carried.empty(); }

    // Shapes the stretched wires for the parts moved by (dx, dy) from where they stood;
    // their first pieces are kept for Swap.
    void Stretch(int dx, int dy);
    // Swaps each stretched wire's pieces with the kept ones: the undo and the redo of it.
    void Swap();

private:
    struct Segment {
        CPoint first;
        CPoint second;
        bool firstMoves;
        bool secondMoves;
    };
    struct StretchedWire {
        CWire* wire;
        // The segments as they were, in piece order.
        std::vector<Segment> segments;
        // The pieces the wire does not hold now, owned here.
        std::vector<CWirePiece*> kept;
        bool stashed = false;
    };

    std::vector<StretchedWire> m_wires;
    std::vector<CComponent*> m_carried;
};
