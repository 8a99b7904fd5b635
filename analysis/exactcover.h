#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The cheapest set of columns that covers every row, by branch and bound with the usual
// reductions (essential columns, dominated rows and columns) and a bound from rows that share
// no column. A search that outgrows its node budget keeps the best cover found and says so.
class CExactCover {
public:
    // rows[r] lists the columns that cover row r; cost[c] is what column c costs.
    CExactCover(std::size_t columns, const std::vector<std::vector<std::size_t>>& rows,
                std::vector<std::int64_t> cost);

    // The chosen columns, ascending; false when some row has no column at all.
    bool Solve(std::vector<std::size_t>& chosen, std::size_t nodeBudget = 5000);
    // Whether the last Solve proved its cover the cheapest.
    bool IsOptimal() const { return m_bOptimal; }

private:
    using Bits = std::vector<std::uint64_t>;
    struct State {
        Bits rows;
        Bits cols;
        std::vector<std::size_t> chosen;
        std::int64_t cost = 0;
    };

    bool Reduce(State& state) const;
    std::int64_t LowerBound(const State& state) const;
    void Search(State state);
    void Greedy(State state);
    // Rows that share no column, directly or through other rows, fall into parts that are
    // solved apart: their cheapest covers add up.
    bool SolveParts(const State& state);

    std::size_t m_nRows;
    std::size_t m_nCols;
    std::vector<Bits> m_rowCols;
    std::vector<Bits> m_colRows;
    std::vector<std::int64_t> m_cost;
    std::vector<std::size_t> m_best;
    std::int64_t m_nBestCost = 0;
    bool m_bHaveBest = false;
    bool m_bOptimal = true;
    std::size_t m_nNodes = 0;
    std::size_t m_nBudget = 0;
};
