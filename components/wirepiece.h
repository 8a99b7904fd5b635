#pragma once

#include <cstddef>
#include <string>

#include "model/slotpool.h"

class CDC;
struct CHitTest;

// The pool slot of a node or segment.
constexpr std::size_t PIECE_SLOT = 24;

constexpr int PIECE_NONE = 0;
constexpr int PIECE_NODE = 1;
constexpr int PIECE_SEGMENT = 2;

// A part of a wire: a node or a segment. Pieces are owned by their wire's piece list.
class CWirePiece {
public:
    virtual ~CWirePiece() = default;

    // A wire holds many pieces and makes and drops them one at a time: they come from a pool.
    static void* operator new(std::size_t size) { return CSlotPool<PIECE_SLOT>::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { CSlotPool<PIECE_SLOT>::Free(p, size); }

    virtual bool HitTest(CHitTest* /*hit*/) { return false; }
    virtual void Draw(CDC* /*dc*/) {}
    virtual void Offset(int /*dx*/, int /*dy*/) {}
    virtual void SetPosition(int /*x*/, int /*y*/) {}
    virtual void DrawHandle(CDC* /*dc*/) {}
    // The piece's line in the wire's data element, indented by depth + 1 blanks.
    virtual std::string ToXml(int /*depth*/) { return {}; }
    virtual int GetPieceKind() const { return PIECE_NONE; }
};
