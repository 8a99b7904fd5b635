#pragma once

#include "components/wirepiece.h"

// A point of a wire where segment ends meet. m_nAttach is the number of segment ends held
// here minus one; a node made on the inside of a segment counts that segment as two ends
// and has m_nSplit 1.
class CWireNode : public CWirePiece {
public:
    CWireNode(int px, int py, int attach, int split)
        : x(px), y(py), m_nAttach(attach), m_nSplit(split) {}

    // Mode 3: the point lies in the 8 x 8 square around the node; mode 4: the square lies
    // wholly inside the rectangle.
    bool HitTest(CHitTest* hit) override;
    // A junction dot where three or more ends meet.
    void Draw(CDC* dc) override;
    void Offset(int dx, int dy) override;
    void SetPosition(int px, int py) override;
    void DrawHandle(CDC* dc) override;
    int GetPieceKind() const override { return PIECE_NODE; }

    int x;
    int y;
    // Wider than a byte so that many ends at one point never wrap the count.
    int m_nAttach;
    int m_nSplit;
};
