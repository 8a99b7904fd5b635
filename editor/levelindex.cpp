/*
 * Finds the children of a level that meet an area through a grid of cells, or by a plain walk when
 * the area covers the whole level. Query and Bounds rebuild the grid if the level or its number of
 * children differs from the last build; changes that keep both become known only through
 * Invalidate. Children are stored by their place in the child list, so a reordered list makes the
 * index wrong until it is invalidated. Query leaves its places in m_places, which ConfirmHits
 * checks after drawing.
 */
#include "editor/levelindex.h"

#include <algorithm>
#include <cmath>

#include "components/complexcomponent.h"

namespace {

// Cells no smaller than a typical component, so that most children sit in one or two.
constexpr int MIN_CELL = 32;
// A child spanning more cells than this is tested on every query instead.
constexpr long long MAX_CELLS_PER_CHILD = 64;

bool Meets(const CRect& widened, const CRect& area) {
    return !widened.Intersect(area).IsEmpty();
}

}  // namespace

CLevelIndex::CLevelIndex(int margin) : m_nMargin(margin) {}

void CLevelIndex::Invalidate() {
    // Null matches no level that is passed in, so the next query rebuilds. The vectors keep their
    // memory for it.
    m_pLevel = nullptr;
    m_nCount = 0;
}

bool CLevelIndex::CellRange(const CRect& r, int* x0, int* y0, int* x1, int* y1) const {
    // Clipping keeps the offsets below from going negative or past the last cell. Right and bottom
    // are exclusive, hence the - 1: with cells of 32 and bounds starting at 0, a rectangle from 0
    // to 32 stays in column 0, while one from 0 to 33 reaches column 1.
    const CRect clipped = r.Intersect(m_bounds);
    if (clipped.IsEmpty())
        return false;
    *x0 = static_cast<int>((static_cast<long long>(clipped.left) - m_bounds.left) / m_nCell);
    *y0 = static_cast<int>((static_cast<long long>(clipped.top) - m_bounds.top) / m_nCell);
    *x1 = static_cast<int>((static_cast<long long>(clipped.right) - 1 - m_bounds.left) / m_nCell);
    *y1 = static_cast<int>((static_cast<long long>(clipped.bottom) - 1 - m_bounds.top) / m_nCell);
    return true;
}

void CLevelIndex::Build(CComplexComponent* level) {
    const std::vector<CComponent*>& children = level->m_children;
    const std::size_t n = children.size();
    m_pLevel = level;
    m_nCount = n;
    m_rects.resize(n);
    m_widened.resize(n);
    m_seen.assign(n, 0);
    m_nQuery = 0;
    m_large.clear();
    m_bounds = {};
    for (std::size_t i = 0; i < n; ++i) {
        m_rects[i] = children[i]->GetPaintRect();
        m_widened[i] = m_rects[i].Inflated(m_nMargin);
        m_bounds = m_bounds.Union(m_widened[i]);
    }

    // About one cell per child over the level's bounds.
    const double width = std::max(1, m_bounds.Width());
    const double height = std::max(1, m_bounds.Height());
    // The side of a square holding one child's share of the area: 1000 by 500 with 50 children
    // gives 100, so 10 columns and 5 rows. 320 by 320 with 400 children gives 16, raised to 32.
    // The lower limits of 1 let an empty level through without a division by zero.
    const double side =
        std::sqrt(width * height / static_cast<double>(std::max<std::size_t>(n, 1)));
    m_nCell = std::max(MIN_CELL, static_cast<int>(std::ceil(side)));
    m_nColumns = static_cast<int>(std::ceil(width / m_nCell));
    m_nRows = static_cast<int>(std::ceil(height / m_nCell));
    const std::size_t cells = static_cast<std::size_t>(m_nColumns) * m_nRows;

    // Counting sort into the buckets: children go in in list order, so every bucket
    // lists child places ascending.
    m_cellStart.assign(cells + 1, 0);
    // Visits row-major cell numbers, the numbering Query uses too. Counting and filling both go
    // through it, since they must visit the same cells for m_items to fit.
    auto forEachCell = [this](std::size_t i, auto&& visit) {
        int x0, y0, x1, y1;
        if (!CellRange(m_widened[i], &x0, &y0, &x1, &y1))
            return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) visit(static_cast<std::size_t>(y) * m_nColumns + x);
    };
    std::vector<bool> large(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        int x0, y0, x1, y1;
        if (!CellRange(m_widened[i], &x0, &y0, &x1, &y1))
            continue;
        // A child over 8 by 8 cells still goes into buckets; one over 9 by 8, 72 cells, goes to
        // m_large and adds nothing to the counts.
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > MAX_CELLS_PER_CHILD) {
            large[i] = true;
            m_large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        forEachCell(i, [this](std::size_t cell) { ++m_cellStart[cell + 1]; });
    }
    // Counts were stored one slot ahead, so the running sum turns them into starts: cells with 2,
    // 0 and 3 children stand as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (std::size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
    m_items.resize(m_cellStart[cells]);
    // The next free slot of each bucket. A copy, because m_cellStart must keep the starts for
    // queries.
    std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (large[i])
            continue;
        forEachCell(
            i, [&](std::size_t cell) { m_items[fill[cell]++] = static_cast<std::uint32_t>(i); });
    }
}

void CLevelIndex::BuildIfStale(CComplexComponent* level) {
    if (level != m_pLevel || level->m_children.size() != m_nCount)
        Build(level);
}

const CRect& CLevelIndex::Bounds(CComplexComponent* level) {
    BuildIfStale(level);
    return m_bounds;
}

const std::vector<CComponent*>& CLevelIndex::Query(CComplexComponent* level, const CRect& area) {
    BuildIfStale(level);
    m_places.clear();
    m_hits.clear();

    if (area.Intersect(m_bounds) == m_bounds) {
        // Everything is in view: the list itself is in order already.
        for (std::size_t i = 0; i < m_nCount; ++i) {
            if (Meets(m_widened[i], area))
                m_places.push_back(static_cast<std::uint32_t>(i));
        }
    } else {
        // A new number per query saves clearing m_seen each time. When the counter wraps to 0, old
        // marks could match again, so they are cleared; 0 itself stays reserved for "not reported
        // yet".
        if (++m_nQuery == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_nQuery = 1;
        }
        auto consider = [this, &area](std::uint32_t i) {
            // Sharing a cell only means being near, so the rectangles still decide.
            if (m_seen[i] != m_nQuery && Meets(m_widened[i], area)) {
                m_seen[i] = m_nQuery;
                m_places.push_back(i);
            }
        };
        int x0, y0, x1, y1;
        // False when the area misses the bounds; the buckets are then skipped.
        if (CellRange(area, &x0, &y0, &x1, &y1)) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t cell = static_cast<std::size_t>(y) * m_nColumns + x;
                    for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k)
                        consider(m_items[k]);
                }
            }
        }
        for (std::uint32_t i : m_large) consider(i);
        // Children are drawn first to last, so the hits go back into list order.
        std::sort(m_places.begin(), m_places.end());
    }

    m_hits.reserve(m_places.size());
    for (std::uint32_t i : m_places) m_hits.push_back(level->m_children[i]);
    return m_hits;
}

void CLevelIndex::ConfirmHits() {
    // After an invalidation the places may no longer fit the child list, so they are not looked
    // at.
    if (m_pLevel == nullptr)
        return;
    for (std::uint32_t i : m_places) {
        // Compared without the margin, and just for the children last reported. One mismatch is
        // enough, as the index is rebuilt whole.
        if (!(m_pLevel->m_children[i]->GetPaintRect() == m_rects[i])) {
            Invalidate();
            return;
        }
    }
}
