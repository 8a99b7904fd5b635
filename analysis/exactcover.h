#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CPacking;

// The smallest set of columns that covers every row, the lightest among the smallest, by branch
// and bound: the usual reductions (essential columns, dominated rows and columns), independent
// parts solved apart, and bounds on the number of columns and on their weight: exact ones of
// the linear relaxation by the simplex where the open table is small enough, Lagrangian
// subgradient steps elsewhere. A search that outgrows its work budget keeps the best cover
// found and says so.
class CExactCover {
public:
    // The work a search may take, counted in entries the bounds' steps visit and words the
    // reductions compare: about a second.
    static constexpr std::uint64_t WORK_BUDGET = std::uint64_t{1} << 28;

    // rows[r] lists the columns that cover row r; weight[c] is what column c weighs, less than
    // 2^24 in all.
    CExactCover(std::size_t columns, const std::vector<std::vector<std::size_t>>& rows,
                const std::vector<std::int64_t>& weight);

    // The chosen columns, ascending; false when some row has no column at all.
    bool Solve(std::vector<std::size_t>& chosen, std::uint64_t budget = WORK_BUDGET);
    // Whether the last Solve proved its cover the smallest and lightest.
    bool IsOptimal() const { return m_bOptimal; }
    // The nodes the last Solve searched, its parts' included.
    std::size_t Nodes() const { return m_nNodes; }
    std::uint64_t Work() const { return m_nWork; }

private:
    using Bits = std::vector<std::uint64_t>;
    // A cover's cost: a column outweighs any weight, so fewer columns always win.
    static constexpr std::int64_t kColumn = std::int64_t{1} << 32;

    struct State {
        Bits rows;
        Bits cols;
        std::vector<std::size_t> chosen;
        std::int64_t cost = 0;
        // The rows' multipliers of the last bounds, where the children's bounds start.
        std::vector<double> multCount;
        std::vector<double> multWeight;
        double mu = 0;
        // The simplex tableaux of the last exact bounds, shared until a child changes its own.
        std::shared_ptr<CPacking> lpCount;
        std::shared_ptr<CPacking> lpWeight;
        // The first node of a search, whose bounds take more steps.
        bool root = false;
    };
    // The open rows and columns numbered densely, the columns of each row in a row.
    struct Core {
        std::vector<std::size_t> rows;
        std::vector<std::size_t> cols;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> entries;
    };
    // What the bounds of a node say, and each open column's reduced costs (by column).
    struct Bounds {
        double count = 0;
        bool haveWeight = false;
        double weight = 0;
        std::vector<double> reducedCount;
        std::vector<double> reducedWeight;
    };

    // Puts column c into the cover: its rows are covered, it is no longer open.
    void Take(State& state, std::size_t c) const;
    bool Reduce(State& state) const;
    Core MakeCore(const State& state) const;
    void StartMultipliers(const Core& core, const std::vector<double>& weight,
                          std::vector<double>& mult) const;
    // Subgradient steps on the multipliers of the rows (and `mu`, when given, on the number of
    // columns, at most `count`); stops once the bound passes `limit`.
    double Lagrange(const Core& core, const std::vector<double>& weight, std::vector<double>& mult,
                    double* mu, double count, double limit, int iterations,
                    std::vector<double>& reduced) const;
    // Whether the bounds show that no cover of the open rows beats the best one.
    bool Bound(State& state, Bounds& bounds) const;
    // Leaves out the columns the bounds show in no better cover, takes those every better
    // cover needs; whether anything changed.
    bool Fix(State& state, const Bounds& bounds) const;
    void Search(State state);
    void Greedy(State state);
    // Completes a state's cover by the column that covers the most open rows, again and again,
    // and keeps it if it beats the best.
    void Complete(State state);
    // A cover found by taking, again and again, the column the bounds like best.
    void Dive(State state);
    // Betters the best cover by taking out a few of its columns that lie close together and
    // covering what they alone covered again, exactly, by a small search.
    void Improve(const State& state);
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
    mutable std::uint64_t m_nWork = 0;
    std::uint64_t m_nBudget = 0;
    // Multipliers a part starts from, taken from the whole.
    std::vector<double> m_seedCount;
    std::vector<double> m_seedWeight;
    double m_seedMu = 0;
    mutable std::vector<std::uint32_t> m_scratch;
    // The dive's bounds keep to the subgradient steps.
    bool m_bDiving = false;
    // The small searches of Improve better nothing themselves.
    bool m_bImprove = true;
    // The first node showed that no cover has fewer columns than the best.
    mutable bool m_bColumnsSettled = false;
};
