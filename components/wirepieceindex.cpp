/*
 * Pieces are recorded in the order they are added, and a point query returns the hit piece with
 * the lowest order, whichever way it searches. Below SMALL_WIRE pieces it scans them in turn; when
 * the count reaches that, Add files all recorded pieces into hashed grid cells, and later ones as
 * they come. A query then looks at one cell in each level in use and tests only the pieces chained
 * there. Boxes are computed once, in Add, so a piece moved afterwards would still be looked for at
 * its old place.
 */
#include "components/wirepieceindex.h"

#include <algorithm>

#include "components/wirenode.h"
#include "components/wirepiece.h"
#include "components/wiresegment.h"
#include "model/hittest.h"

namespace {

constexpr int CELL_SHIFT = 5;  // level 0 cells are 32 units wide
constexpr int LEVELS = 32;     // enough for boxes as wide as the whole int range

}  // namespace

std::uint64_t CWirePieceIndex::CellKey(int level, std::int64_t cx, std::int64_t cy) {
    // Cell numbers stay below 2^28 in size at every level, so they pack with the level.
    const auto ux = static_cast<std::uint64_t>(cx) & 0x0FFFFFFFu;
    const auto uy = static_cast<std::uint64_t>(cy) & 0x0FFFFFFFu;
    // The masks cut negative cell numbers to 28 bits: -1 becomes 0x0FFFFFFF, which no positive
    // cell number reaches.
    return (static_cast<std::uint64_t>(level) << 56) | (ux << 28) | uy;
}

// The top bits of the product choose the slot. m_nSlotBits must not be 0 here, as a shift by 64 is
// undefined; Append grows an empty table first and FindCell returns early on one.
std::size_t CWirePieceIndex::Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_nSlotBits));
}

// Starts with 256 slots and doubles after that. Chains survive the move because head and tail are
// indexes into m_entries, but m_used must be rebuilt since cells land in new slots.
void CWirePieceIndex::Grow() {
    std::vector<Cell> old;
    old.swap(m_cells);
    m_nSlotBits = old.empty() ? 8 : m_nSlotBits + 1;
    m_cells.assign(std::size_t{1} << m_nSlotBits, Cell{0, NONE, NONE});
    m_used.clear();
    const std::size_t mask = m_cells.size() - 1;
    for (const Cell& cell : old) {
        if (cell.head != NONE) {
            std::size_t slot = Slot(cell.key);
            while (m_cells[slot].head != NONE) {
                slot = (slot + 1) & mask;
            }
            m_cells[slot] = cell;
            m_used.push_back(static_cast<std::uint32_t>(slot));
        }
    }
}

void CWirePieceIndex::Append(std::uint64_t key, std::uint32_t order) {
    // At most half full, so a probe ends soon.
    if ((m_used.size() + 1) * 2 > m_cells.size()) {
        Grow();
    }
    const std::size_t mask = m_cells.size() - 1;
    std::size_t slot = Slot(key);
    while (m_cells[slot].head != NONE && m_cells[slot].key != key) {
        slot = (slot + 1) & mask;
    }
    const auto entry = static_cast<std::uint32_t>(m_entries.size());
    m_entries.push_back({order, NONE});
    Cell& cell = m_cells[slot];
    if (cell.head == NONE) {
        cell = {key, entry, entry};
        m_used.push_back(static_cast<std::uint32_t>(slot));
    } else {
        // Linking at the tail keeps a chain in rising order, which the early exit in FindHit
        // relies on.
        m_entries[cell.tail].next = entry;
        cell.tail = entry;
    }
}

const CWirePieceIndex::Cell* CWirePieceIndex::FindCell(std::uint64_t key) const {
    if (m_cells.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_cells.size() - 1;
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & mask) {
        const Cell& cell = m_cells[slot];
        // Cells are never removed singly, so a free slot on the probe path proves that the key is
        // absent.
        if (cell.head == NONE) {
            return nullptr;
        }
        if (cell.key == key) {
            return &cell;
        }
    }
}

void CWirePieceIndex::Insert(std::uint32_t order) {
    const Kept& kept = m_kept[order];
    if (kept.kind != PIECE_NODE && kept.kind != PIECE_SEGMENT) {
        return;
    }
    const Box box = kept.box;
    int level = 0;
    int shift = CELL_SHIFT;
    // Picks the finest level where the box touches at most two cells each way, so a piece costs at
    // most four entries. A segment from (0, 0) to (200, 0) has the box -4..204 by -4..4; its
    // columns run -1..6, -1..3, -1..1 and then -1..0, so it lives in level 3, in four cells.
    while (((box.right >> shift) - (box.left >> shift) > 1 ||
            (box.bottom >> shift) - (box.top >> shift) > 1) &&
           level + 1 < LEVELS) {
        ++level;
        ++shift;
    }
    m_levels |= 1u << level;
    for (std::int64_t cx = box.left >> shift; cx <= box.right >> shift; ++cx) {
        for (std::int64_t cy = box.top >> shift; cy <= box.bottom >> shift; ++cy) {
            Append(CellKey(level, cx, cy), order);
        }
    }
}

void CWirePieceIndex::Add(CWirePiece* piece) {
    // A box around everything the piece's hit test can take.
    Kept kept{{0, 0, -1, -1}, piece->GetPieceKind()};
    if (kept.kind == PIECE_NODE) {
        const auto* node = static_cast<const CWireNode*>(piece);
        // Widened to 64 bits first, so that the margin of 4 cannot overflow at the ends of the int
        // range.
        kept.box = {std::int64_t{node->x} - 4, std::int64_t{node->y} - 4, std::int64_t{node->x} + 4,
                    std::int64_t{node->y} + 4};
    } else if (kept.kind == PIECE_SEGMENT) {
        const auto* segment = static_cast<const CWireSegment*>(piece);
        const CWireNode* a = segment->m_pFirst;
        const CWireNode* b = segment->m_pSecond;
        kept.box = {std::int64_t{std::min(a->x, b->x)} - 4, std::int64_t{std::min(a->y, b->y)} - 4,
                    std::int64_t{std::max(a->x, b->x)} + 4, std::int64_t{std::max(a->y, b->y)} + 4};
    }
    m_pieces.push_back(piece);
    m_kept.push_back(kept);
    // The piece that fills the small list brings all earlier ones into the grid with it, in order.
    if (m_pieces.size() == SMALL_WIRE) {
        for (std::uint32_t order = 0; order < SMALL_WIRE; ++order) {
            Insert(order);
        }
    } else if (m_pieces.size() > SMALL_WIRE) {
        Insert(static_cast<std::uint32_t>(m_pieces.size() - 1));
    }
}

void CWirePieceIndex::Clear() {
    // The room of a long wire goes with it: it would stay in the peak for the whole run.
    if (m_entries.capacity() > KEPT_ENTRIES || m_pieces.capacity() > KEPT_ENTRIES) {
        *this = CWirePieceIndex();
        return;
    }
    // Freeing just the slots in use costs as much as the wire was long, not as much as the table
    // is large.
    for (const std::uint32_t slot : m_used) {
        m_cells[slot].head = NONE;
    }
    m_used.clear();
    m_entries.clear();
    m_pieces.clear();
    m_kept.clear();
    m_levels = 0;
}

bool CWirePieceIndex::Hits(std::uint32_t order, std::int64_t x, std::int64_t y,
                           CHitTest* hit) const {
    const Kept& kept = m_kept[order];
    if (kept.kind == PIECE_NODE) {
        // The node's own square, x - 4 <= px < x + 4 (and so for y): its box without the
        // right and bottom edge.
        return x >= kept.box.left && x < kept.box.right && y >= kept.box.top && y < kept.box.bottom;
    }
    // The box only rules a segment out; inside it, the segment's own distance test decides.
    if (kept.kind == PIECE_SEGMENT &&
        (x < kept.box.left || x > kept.box.right || y < kept.box.top || y > kept.box.bottom)) {
        return false;
    }
    return m_pieces[order]->HitTest(hit);
}

CWirePiece* CWirePieceIndex::FindHit(int x, int y) const {
    CHitTest hit(x, y);
    if (m_pieces.size() < SMALL_WIRE) {
        for (std::uint32_t order = 0; order < m_pieces.size(); ++order) {
            if (Hits(order, x, y, &hit)) {
                return m_pieces[order];
            }
        }
        return nullptr;
    }
    // Each cell lists its pieces in the order they were added, so its first hit is its best.
    std::uint32_t best = UINT32_MAX;
    for (std::uint32_t levels = m_levels; levels != 0; levels &= levels - 1) {
        const int level = __builtin_ctz(levels);
        const int shift = CELL_SHIFT + level;
        // A piece whose box holds the point was filed under this very cell, so no neighbour needs
        // a look.
        const Cell* cell =
            FindCell(CellKey(level, std::int64_t{x} >> shift, std::int64_t{y} >> shift));
        if (cell == nullptr) {
            continue;
        }
        for (std::uint32_t at = cell->head; at != NONE; at = m_entries[at].next) {
            const std::uint32_t order = m_entries[at].order;
            // Orders only rise along the chain, so nothing further on can beat a hit from another
            // level.
            if (order >= best) {
                break;
            }
            if (Hits(order, x, y, &hit)) {
                best = order;
                break;
            }
        }
    }
    return best == UINT32_MAX ? nullptr : m_pieces[best];
}
