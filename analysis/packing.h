#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The dual of a cover's linear relaxation: multipliers u >= 0 of the rows, and with a count
// mu >= 0 on the number of columns, such that no column's reduced cost (its weight, less the
// multipliers of its rows, plus mu) is negative, with the sum of u less mu times the count as
// large as it goes. Any such multipliers bound every cover from below; the largest are the
// relaxation's exact bound. Simplex steps on a dense tableau (a line per column, a place per
// multiplier) that start from all zeros, which is feasible, and stay feasible, so whatever they
// end with is a bound. A child of a search node keeps its parent's tableau: its rows leave the
// sum, its columns' lines leave the tableau, and the steps go on from the parent's corner.
class CPacking {
public:
    enum class EResult { Optimal, GaveUp, Unbounded };

    // Row i covers columns entries[start[i]] .. entries[start[i + 1] - 1] (numbered 0 ..
    // columns-1); rowIds and colIds name rows and columns for Keep.
    CPacking(const std::vector<std::uint32_t>& start, const std::vector<std::uint32_t>& entries,
             const std::vector<double>& weight, bool withCount, std::vector<std::size_t> rowIds,
             std::vector<std::size_t> colIds);

    // Keeps the rows and columns whose ids are set in `rows` and `cols` (bit sets); the others
    // leave. False when a column could not leave: the tableau is then of no more use.
    bool Keep(const std::vector<std::uint64_t>& rows, const std::vector<std::uint64_t>& cols,
              std::uint64_t& work);
    // Steps until no multiplier can grow the sum (at most `maxPivots` of them, and none once
    // `work` passes `budget`). Unbounded: no fractional cover keeps to `count` columns.
    EResult Solve(double count, std::size_t maxPivots, std::uint64_t& work, std::uint64_t budget);

    // The multiplier of the row with id rowIds[i], and of the number of columns.
    std::vector<double> Multipliers() const;
    double Mu() const;
    const std::vector<std::size_t>& RowIds() const { return m_rowIds; }
    std::size_t Cells() const { return m_table.size(); }

private:
    void Pivot(std::size_t line, std::size_t place, std::uint64_t& work);
    void Compact();

    std::size_t m_nRows;
    std::size_t m_nVars;
    std::size_t m_nLines;
    std::size_t m_nPlaces;
    bool m_bCount;
    std::vector<std::size_t> m_rowIds;
    std::vector<std::size_t> m_colIds;
    // m_table[line * m_nPlaces + place]: basic(line) = rhs(line) - sum table * nonbasic(place).
    std::vector<double> m_table;
    std::vector<double> m_rhs;
    std::vector<double> m_profit;
    // What each multiplier brings to the sum: 1, or 0 once its row left; the count's is -count.
    std::vector<double> m_gain;
    // Variables 0 .. m_nVars-1 are the multipliers, m_nVars + j the slack of column j.
    std::vector<std::uint32_t> m_basic;
    std::vector<std::uint32_t> m_nonbasic;
    // A line whose column left holds that column's slack, free, and takes no part any more.
    std::vector<std::uint8_t> m_live;
    // By column as first numbered.
    std::vector<std::uint8_t> m_colGone;
    std::vector<std::uint32_t> m_nonzero;
};
