#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/circuitchange.h"
#include "draw/geometry.h"

class CComplexComponent;
class CComponent;

// A uniform grid of buckets over the children of one level, so that painting a small area
// asks only the children near it instead of every child's rectangle. Built on first use;
// it listens to the document and forgets itself whenever the level's geometry may have
// changed or components die. Each child is kept with its rectangle widened by the margin it
// may paint outside of it.
class CLevelIndex : public CChangeListener {
public:
    explicit CLevelIndex(int margin);

    // Levels alone move nothing.
    void AfterChange(unsigned what) override {
        if (what != CHANGE_LEVELS)
            Invalidate();
    }
    void BeforeDestroy(const std::vector<CComponent*>& /*doomed*/) override { Invalidate(); }

    // Forgets everything; the next query builds afresh.
    void Invalidate();

    // The children of `level` whose widened rectangle meets `area`, in child-list order.
    // Rebuilds first when invalidated or when the level or the length of its child list
    // differ from the last build. The list stays valid until the next call.
    const std::vector<CComponent*>& Query(CComplexComponent* level, const CRect& area);

    // To be called after the last query's children were drawn: drawing may resize a
    // component (a label takes the size of its text), and a child that no longer has its
    // indexed rectangle makes the index stale.
    void ConfirmHits();

    // The union of the children's widened rectangles (empty for an empty level), built
    // like a query: scrolling and zooming ask it without a walk over the level.
    const CRect& Bounds(CComplexComponent* level);

    bool IsBuilt() const { return m_pLevel != nullptr; }

private:
    void Build(CComplexComponent* level);
    void BuildIfStale(CComplexComponent* level);
    // The cell range covering `r` (cell coordinates, inclusive), clamped to the grid.
    bool CellRange(const CRect& r, int* x0, int* y0, int* x1, int* y1) const;

    int m_nMargin;
    CComplexComponent* m_pLevel = nullptr;
    std::size_t m_nCount = 0;
    // Per child, by its place in the child list: the rectangle it was indexed with and
    // the widened one that queries test.
    std::vector<CRect> m_rects;
    std::vector<CRect> m_widened;
    CRect m_bounds;
    int m_nCell = 1;
    int m_nColumns = 0;
    int m_nRows = 0;
    // Bucket b holds m_items[m_cellStart[b] .. m_cellStart[b + 1]), child places ascending.
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_items;
    // Children too big for buckets (long wires, huge ICs), tested on every query.
    std::vector<std::uint32_t> m_large;
    // Per child, the query that last reported it, so that a child in several buckets is
    // reported once.
    std::vector<std::uint32_t> m_seen;
    std::uint32_t m_nQuery = 0;
    std::vector<std::uint32_t> m_places;
    std::vector<CComponent*> m_hits;
};
