#pragma once

#include "components/wirepiece.h"

class CWireNode;

// A straight line between two nodes of the same wire; it does not own them.
class CWireSegment : public CWirePiece {
public:
    CWireSegment(CWireNode* first, CWireNode* second) : m_pFirst(first), m_pSecond(second) {}

    // Point mode only: closer than 4 units to the line between the nodes.
    bool HitTest(CHitTest* hit) override;
    void Draw(CDC* dc) override;
    // <wire p="first" q="second" />
    std::string ToXml(int depth) override;
    int GetPieceKind() const override { return PIECE_SEGMENT; }

    CWireNode* m_pFirst;
    CWireNode* m_pSecond;
};
