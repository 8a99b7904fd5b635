#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CWirePiece;
struct CHitTest;

// The pieces of a wire being built segment by segment (reading, joining two wires), so that
// finding the piece hit at a point does not walk every piece: a wire of n segments is built in
// about n steps instead of n * n. Few pieces are searched in order; from SMALL_WIRE on they are
// kept in grids whose cells double in size from level to level, each piece in the level where
// its box spans at most two cells each way. The pieces must not move while they are indexed.
// All of it lives in a few flat arrays (no heap block per cell), kept by Clear for the next
// wire: reading a file builds one index after another.
class CWirePieceIndex {
public:
    static constexpr std::size_t SMALL_WIRE = 32;

    // `piece` comes after every piece added before (its place in the wire's piece list).
    void Add(CWirePiece* piece);
    // The first piece added whose point hit test takes (x, y), as a wire's hit test finds it;
    // null when none does.
    CWirePiece* FindHit(int x, int y) const;
    // Forgets every piece; the arrays keep their room.
    void Clear();

private:
    struct Box {
        std::int64_t left, top, right, bottom;  // inclusive
    };
    // Each piece's box as the grid takes it and its kind: most pieces are passed over by
    // their box, without a call or a look at the piece.
    struct Kept {
        Box box;
        int kind;
    };
    // Whether the piece kept at `order` takes (x, y) as its hit test would.
    bool Hits(std::uint32_t order, std::int64_t x, std::int64_t y, CHitTest* hit) const;
    // One cell in use: its pieces are a chain through m_entries, first added first.
    struct Cell {
        std::uint64_t key;
        std::uint32_t head;  // NONE: the slot is free
        std::uint32_t tail;
    };
    struct Entry {
        std::uint32_t order;
        std::uint32_t next;
    };
    static constexpr std::uint32_t NONE = UINT32_MAX;
    static constexpr std::size_t KEPT_ENTRIES = 4096;

    void Insert(std::uint32_t order);
    void Append(std::uint64_t key, std::uint32_t order);
    const Cell* FindCell(std::uint64_t key) const;
    void Grow();
    static std::uint64_t CellKey(int level, std::int64_t cx, std::int64_t cy);
    std::size_t Slot(std::uint64_t key) const;

    std::vector<CWirePiece*> m_pieces;
    std::vector<Kept> m_kept;           // beside m_pieces
    std::vector<Cell> m_cells;          // open addressing, a power of two in size, or empty
    std::vector<std::uint32_t> m_used;  // the slots taken, for Clear
    std::vector<Entry> m_entries;
    int m_nSlotBits = 0;
    std::uint32_t m_levels = 0;  // bit l: some piece lives in level l
};
