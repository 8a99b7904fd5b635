#include "analysis/exactcover.h"

#include <algorithm>
#include <utility>

namespace {

using Bits = std::vector<std::uint64_t>;

Bits MakeBits(std::size_t size) {
    return Bits((size + 63) / 64, 0);
}
bool Test(const Bits& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64)) & 1;
}
void Set(Bits& bits, std::size_t i) {
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
}
void Clear(Bits& bits, std::size_t i) {
    bits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
}
bool Any(const Bits& bits) {
    return std::any_of(bits.begin(), bits.end(), [](std::uint64_t w) { return w != 0; });
}
// The members of a & b, in order, handed to `f` until it returns false.
template <class F>
void ForEach(const Bits& a, const Bits& b, F&& f) {
    for (std::size_t w = 0; w < a.size(); ++w) {
        std::uint64_t word = a[w] & b[w];
        while (word != 0) {
            const int bit = __builtin_ctzll(word);
            word &= word - 1;
            if (!f(w * 64 + static_cast<std::size_t>(bit))) {
                return;
            }
        }
    }
}
std::size_t CountAnd(const Bits& a, const Bits& b) {
    std::size_t count = 0;
    for (std::size_t w = 0; w < a.size(); ++w) {
        count += static_cast<std::size_t>(__builtin_popcountll(a[w] & b[w]));
    }
    return count;
}
// Whether a & mask lies within b & mask.
bool SubsetWithin(const Bits& a, const Bits& b, const Bits& mask) {
    for (std::size_t w = 0; w < a.size(); ++w) {
        if ((a[w] & mask[w] & ~b[w]) != 0) {
            return false;
        }
    }
    return true;
}
std::size_t First(const Bits& a, const Bits& b) {
    std::size_t first = SIZE_MAX;
    ForEach(a, b, [&](std::size_t i) {
        first = i;
        return false;
    });
    return first;
}

}  // namespace

CExactCover::CExactCover(std::size_t columns, const std::vector<std::vector<std::size_t>>& rows,
                         std::vector<std::int64_t> cost)
    : m_nRows(rows.size()), m_nCols(columns), m_cost(std::move(cost)) {
    m_rowCols.assign(m_nRows, MakeBits(m_nCols));
    m_colRows.assign(m_nCols, MakeBits(m_nRows));
    for (std::size_t r = 0; r < m_nRows; ++r) {
        for (const std::size_t c : rows[r]) {
            Set(m_rowCols[r], c);
            Set(m_colRows[c], r);
        }
    }
}

bool CExactCover::Reduce(State& state) const {
    bool changed = true;
    while (changed) {
        changed = false;
        // A row that only one column covers decides that column.
        bool infeasible = false;
        ForEach(state.rows, state.rows, [&](std::size_t r) {
            if (!Test(state.rows, r)) {
                return true;
            }
            const std::size_t count = CountAnd(m_rowCols[r], state.cols);
            if (count == 0) {
                infeasible = true;
                return false;
            }
            if (count == 1) {
                const std::size_t c = First(m_rowCols[r], state.cols);
                state.chosen.push_back(c);
                state.cost += m_cost[c];
                for (std::size_t w = 0; w < state.rows.size(); ++w) {
                    state.rows[w] &= ~m_colRows[c][w];
                }
                Clear(state.cols, c);
                changed = true;
            }
            return true;
        });
        if (infeasible) {
            return false;
        }
        // A row whose columns include all of another row's is covered whenever that one is.
        ForEach(state.rows, state.rows, [&](std::size_t b) {
            if (!Test(state.rows, b)) {
                return true;
            }
            const std::size_t c = First(m_rowCols[b], state.cols);
            ForEach(m_colRows[c], state.rows, [&](std::size_t a) {
                if (a == b || !SubsetWithin(m_rowCols[b], m_rowCols[a], state.cols)) {
                    return true;
                }
                const bool equal = SubsetWithin(m_rowCols[a], m_rowCols[b], state.cols);
                if (!equal || a > b) {
                    Clear(state.rows, a);
                    changed = true;
                }
                return true;
            });
            return true;
        });
        // A column whose rows another column covers at no more cost is never needed.
        ForEach(state.cols, state.cols, [&](std::size_t b) {
            const std::size_t r = First(m_colRows[b], state.rows);
            if (r == SIZE_MAX) {
                Clear(state.cols, b);
                changed = true;
                return true;
            }
            ForEach(m_rowCols[r], state.cols, [&](std::size_t a) {
                if (a == b || m_cost[a] > m_cost[b] ||
                    !SubsetWithin(m_colRows[b], m_colRows[a], state.rows)) {
                    return true;
                }
                const bool equal =
                    m_cost[a] == m_cost[b] && SubsetWithin(m_colRows[a], m_colRows[b], state.rows);
                if (!equal || a < b) {
                    Clear(state.cols, b);
                    changed = true;
                    return false;
                }
                return true;
            });
            return true;
        });
    }
    return true;
}

std::int64_t CExactCover::LowerBound(const State& state) const {
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    ForEach(state.rows, state.rows, [&](std::size_t r) {
        rows.emplace_back(CountAnd(m_rowCols[r], state.cols), r);
        return true;
    });
    std::sort(rows.begin(), rows.end());
    // A feasible solution of the dual of the relaxed problem: each row, fewest columns first,
    // takes what its columns have left of their cost. Every cover costs at least the sum.
    std::vector<std::int64_t> slack(m_nCols);
    ForEach(state.cols, state.cols, [&](std::size_t c) {
        slack[c] = m_cost[c];
        return true;
    });
    std::int64_t bound = 0;
    for (const auto& entry : rows) {
        const std::size_t r = entry.second;
        std::int64_t least = INT64_MAX;
        ForEach(m_rowCols[r], state.cols, [&](std::size_t c) {
            least = std::min(least, slack[c]);
            return true;
        });
        if (least <= 0) {
            continue;
        }
        ForEach(m_rowCols[r], state.cols, [&](std::size_t c) {
            slack[c] -= least;
            return true;
        });
        bound += least;
    }
    return bound;
}

void CExactCover::Greedy(State state) {
    while (true) {
        if (!Reduce(state)) {
            return;
        }
        if (!Any(state.rows)) {
            break;
        }
        std::size_t best = SIZE_MAX;
        std::size_t bestRows = 0;
        ForEach(state.cols, state.cols, [&](std::size_t c) {
            const std::size_t count = CountAnd(m_colRows[c], state.rows);
            if (best == SIZE_MAX || count > bestRows ||
                (count == bestRows && m_cost[c] < m_cost[best])) {
                best = c;
                bestRows = count;
            }
            return true;
        });
        state.chosen.push_back(best);
        state.cost += m_cost[best];
        for (std::size_t w = 0; w < state.rows.size(); ++w) {
            state.rows[w] &= ~m_colRows[best][w];
        }
        Clear(state.cols, best);
    }
    m_best = state.chosen;
    m_nBestCost = state.cost;
    m_bHaveBest = true;
}

bool CExactCover::SolveParts(const State& state) {
    std::vector<std::size_t> part(m_nRows, SIZE_MAX);
    std::vector<std::vector<std::size_t>> parts;
    Bits seenCols = MakeBits(m_nCols);
    ForEach(state.rows, state.rows, [&](std::size_t start) {
        if (part[start] != SIZE_MAX) {
            return true;
        }
        std::vector<std::size_t>& rows = parts.emplace_back();
        part[start] = parts.size() - 1;
        rows.push_back(start);
        for (std::size_t next = 0; next < rows.size(); ++next) {
            ForEach(m_rowCols[rows[next]], state.cols, [&](std::size_t c) {
                if (Test(seenCols, c)) {
                    return true;
                }
                Set(seenCols, c);
                ForEach(m_colRows[c], state.rows, [&](std::size_t r) {
                    if (part[r] == SIZE_MAX) {
                        part[r] = parts.size() - 1;
                        rows.push_back(r);
                    }
                    return true;
                });
                return true;
            });
        }
        return true;
    });
    if (parts.size() < 2) {
        return false;
    }
    State whole = state;
    for (const std::vector<std::size_t>& rows : parts) {
        // The part's columns numbered afresh.
        std::vector<std::size_t> columns;
        std::vector<std::size_t> local(m_nCols, SIZE_MAX);
        std::vector<std::vector<std::size_t>> subRows;
        for (const std::size_t r : rows) {
            std::vector<std::size_t>& row = subRows.emplace_back();
            ForEach(m_rowCols[r], state.cols, [&](std::size_t c) {
                if (local[c] == SIZE_MAX) {
                    local[c] = columns.size();
                    columns.push_back(c);
                }
                row.push_back(local[c]);
                return true;
            });
        }
        std::vector<std::int64_t> cost;
        for (const std::size_t c : columns) {
            cost.push_back(m_cost[c]);
        }
        CExactCover sub(columns.size(), subRows, cost);
        std::vector<std::size_t> chosen;
        sub.Solve(chosen, m_nBudget > m_nNodes ? m_nBudget - m_nNodes : 1);
        m_nNodes += sub.m_nNodes;
        if (!sub.IsOptimal()) {
            m_bOptimal = false;
        }
        for (const std::size_t c : chosen) {
            whole.chosen.push_back(columns[c]);
            whole.cost += m_cost[columns[c]];
        }
    }
    if (!m_bHaveBest || whole.cost < m_nBestCost) {
        m_best = whole.chosen;
        m_nBestCost = whole.cost;
        m_bHaveBest = true;
    }
    return true;
}

void CExactCover::Search(State state) {
    if (++m_nNodes > m_nBudget) {
        m_bOptimal = false;
        return;
    }
    if (!Reduce(state)) {
        return;
    }
    if (!Any(state.rows)) {
        if (!m_bHaveBest || state.cost < m_nBestCost) {
            m_best = state.chosen;
            m_nBestCost = state.cost;
            m_bHaveBest = true;
        }
        return;
    }
    if (m_bHaveBest && state.cost + LowerBound(state) >= m_nBestCost) {
        return;
    }
    if (SolveParts(state)) {
        return;
    }
    // Branch on the row with the fewest columns: one of them must be taken.
    std::size_t row = SIZE_MAX;
    std::size_t fewest = SIZE_MAX;
    ForEach(state.rows, state.rows, [&](std::size_t r) {
        const std::size_t count = CountAnd(m_rowCols[r], state.cols);
        if (count < fewest) {
            fewest = count;
            row = r;
        }
        return true;
    });
    std::vector<std::pair<std::size_t, std::size_t>> options;
    ForEach(m_rowCols[row], state.cols, [&](std::size_t c) {
        options.emplace_back(SIZE_MAX - CountAnd(m_colRows[c], state.rows), c);
        return true;
    });
    std::sort(options.begin(), options.end());
    for (const auto& option : options) {
        const std::size_t c = option.second;
        State child = state;
        child.chosen.push_back(c);
        child.cost += m_cost[c];
        for (std::size_t w = 0; w < child.rows.size(); ++w) {
            child.rows[w] &= ~m_colRows[c][w];
        }
        Clear(child.cols, c);
        Search(std::move(child));
        if (!m_bOptimal) {
            return;
        }
        // The later branches cover the row without this column.
        Clear(state.cols, c);
    }
}

bool CExactCover::Solve(std::vector<std::size_t>& chosen, std::size_t nodeBudget) {
    State start;
    start.rows = MakeBits(m_nRows);
    start.cols = MakeBits(m_nCols);
    for (std::size_t r = 0; r < m_nRows; ++r) {
        Set(start.rows, r);
    }
    for (std::size_t c = 0; c < m_nCols; ++c) {
        Set(start.cols, c);
    }
    m_bHaveBest = false;
    m_bOptimal = true;
    m_nNodes = 0;
    m_nBudget = nodeBudget;
    Greedy(start);
    if (!m_bHaveBest) {
        chosen.clear();
        return false;
    }
    Search(std::move(start));
    chosen = m_best;
    std::sort(chosen.begin(), chosen.end());
    return true;
}
