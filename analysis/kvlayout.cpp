/*
 * Maps minterms to the cells of a Karnaugh-Veitch diagram and back, and turns a cube into the
 * rectangles of its loop. The upper minterm bits choose the row and the lower ones the column,
 * each through the Gray code. Loop splits a cube's mask and value the same way, finds the matching
 * runs on each axis with Runs, and combines them.
 */
#include "analysis/kvlayout.h"

namespace {

// Undoes CKvLayout::Gray by xoring g with all its right shifts: position 2 has code 3, and 3 ^ 1
// gives 2 again. A negative g would never shift down to 0.
int InverseGray(int g) {
    int i = 0;
    for (; g != 0; g >>= 1) {
        i ^= g;
    }
    return i;
}

std::string Bits(int value, int count) {
    std::string text;
    for (int b = count - 1; b >= 0; --b) {
        text += ((value >> b) & 1) != 0 ? '1' : '0';
    }
    return text;
}

struct Run {
    int begin;
    int length;
    bool openStart;
    bool openEnd;
};

// The positions along one axis whose code matches the cube's part there, as runs; a run at an
// end that continues at the other end is open there.
std::vector<Run> Runs(int positions, std::uint32_t mask, std::uint32_t value) {
    std::vector<bool> in(static_cast<std::size_t>(positions));
    for (int p = 0; p < positions; ++p) {
        in[static_cast<std::size_t>(p)] =
            (static_cast<std::uint32_t>(CKvLayout::Gray(p)) & mask) == value;
    }
    std::vector<Run> runs;
    for (int p = 0; p < positions;) {
        if (!in[static_cast<std::size_t>(p)]) {
            ++p;
            continue;
        }
        int end = p;
        while (end < positions && in[static_cast<std::size_t>(end)]) {
            ++end;
        }
        runs.push_back({p, end - p, false, false});
        p = end;
    }
    const bool whole = runs.size() == 1 && runs[0].length == positions;
    // With four positions (codes 00, 01, 11, 10), mask 1 and value 0 match positions 0 and 3.
    // These two runs are one block across the edge, so their outer ends are open.
    if (!whole && runs.size() > 1 && runs.front().begin == 0 &&
        runs.back().begin + runs.back().length == positions) {
        runs.front().openStart = true;
        runs.back().openEnd = true;
    }
    return runs;
}

}  // namespace

CKvLayout::CKvLayout(int inputs) : m_nInputs(inputs), m_nRowInputs(inputs / 2) {}

// With four inputs, row 2 and column 1 have the codes 3 and 1, giving minterm 3 * 4 + 1 = 13.
std::uint32_t CKvLayout::Minterm(int row, int column) const {
    const int columnInputs = m_nInputs - m_nRowInputs;
    return static_cast<std::uint32_t>((Gray(row) << columnInputs) | Gray(column));
}

int CKvLayout::Row(std::uint32_t minterm) const {
    return InverseGray(static_cast<int>(minterm >> (m_nInputs - m_nRowInputs)));
}

int CKvLayout::Column(std::uint32_t minterm) const {
    const int columnInputs = m_nInputs - m_nRowInputs;
    return InverseGray(static_cast<int>(minterm & ((1u << columnInputs) - 1)));
}

std::string CKvLayout::RowLabel(int row) const {
    return Bits(Gray(row), m_nRowInputs);
}

std::string CKvLayout::ColumnLabel(int column) const {
    return Bits(Gray(column), m_nInputs - m_nRowInputs);
}

std::vector<CKvRect> CKvLayout::Loop(const CCube& cube) const {
    const int columnInputs = m_nInputs - m_nRowInputs;
    const std::uint32_t columnMask = (1u << columnInputs) - 1;
    const std::vector<Run> rows =
        Runs(Rows(), cube.mask >> columnInputs, cube.value >> columnInputs);
    const std::vector<Run> columns =
        Runs(Columns(), cube.mask & columnMask, cube.value & columnMask);
    std::vector<CKvRect> rects;
    // Each row run meets each column run. With four inputs, mask 0101 and value 0 give two runs on
    // both axes, hence four rectangles, the corners.
    for (const Run& r : rows) {
        for (const Run& c : columns) {
            rects.push_back({r.begin, c.begin, r.length, c.length, r.openStart, r.openEnd,
                             c.openStart, c.openEnd});
        }
    }
    return rects;
}
