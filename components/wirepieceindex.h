#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/smallvector.h"

class CWirePiece;

// The pieces of a wire being built segment by segment (reading, joining two wires), so that
// finding the piece hit at a point does not walk every piece: a wire of n segments is built in
// about n steps instead of n * n. Few pieces are searched in order; from SMALL_WIRE on they are
// kept in grids whose cells double in size from level to level, each piece in the level where
// its box spans at most two cells each way. The pieces must not move while they are indexed.
class CWirePieceIndex {
public:
    static constexpr std::size_t SMALL_WIRE = 32;

    // `piece` comes after every piece added before (its place in the wire's piece list).
    void Add(CWirePiece* piece);
    // The first piece added whose point hit test takes (x, y), as a wire's hit test finds it;
    // null when none does.
    CWirePiece* FindHit(int x, int y) const;

private:
    struct Box {
        std::int64_t left, top, right, bottom;  // inclusive
    };

    void Insert(std::uint32_t order);
    static std::uint64_t CellKey(int level, std::int64_t cx, std::int64_t cy);

    // Most wires have a few pieces: they are listed without a heap block.
    CSmallVector<CWirePiece*, 8> m_pieces;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
    std::uint32_t m_levels = 0;  // bit l: some piece lives in level l
};
