#include "analysis/exactcover.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/packing.h"

namespace {

using Bits = std::vector<std::uint64_t>;

// Below the smallest difference of two costs, above any rounding error of a bound.
constexpr double kSlack = 1e-6;

// Subgradient steps of a bound from scratch, from a whole's multipliers, from a parent's.
constexpr int kColdSteps = 1000;
constexpr int kRootSteps = 150;
constexpr int kSteps = 30;
// The largest core (rows times columns) whose bounds come from the simplex.
constexpr double kExactCells = 2e5;
// The share of the budget that betters the first cover, and what each small search may take.
constexpr std::uint64_t kImproveShare = 8;
constexpr std::uint64_t kImproveBudget = std::uint64_t{1} << 18;

// Whether a bound shows that nothing costs less than `limit`: costs are whole numbers.
bool Exceeds(double bound, double limit) {
    return bound > limit - 1 + kSlack;
}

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
                         const std::vector<std::int64_t>& weight)
    : m_nRows(rows.size()), m_nCols(columns) {
    for (const std::int64_t w : weight) {
        m_cost.push_back(kColumn + w);
    }
    m_rowCols.assign(m_nRows, MakeBits(m_nCols));
    m_colRows.assign(m_nCols, MakeBits(m_nRows));
    for (std::size_t r = 0; r < m_nRows; ++r) {
        for (const std::size_t c : rows[r]) {
            Set(m_rowCols[r], c);
            Set(m_colRows[c], r);
        }
    }
}

void CExactCover::Take(State& state, std::size_t c) const {
    state.chosen.push_back(c);
    state.cost += m_cost[c];
    for (std::size_t w = 0; w < state.rows.size(); ++w) {
        state.rows[w] &= ~m_colRows[c][w];
    }
    Clear(state.cols, c);
}

bool CExactCover::Reduce(State& state) const {
    bool changed = true;
    while (changed) {
        changed = false;
        // Each round compares a few rows (and columns) with each one, word by word.
        m_nWork += 4 * (m_nRows * state.cols.size() + m_nCols * state.rows.size());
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
                Take(state, c);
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

CExactCover::Core CExactCover::MakeCore(const State& state) const {
    Core core;
    ForEach(state.rows, state.rows, [&](std::size_t r) {
        core.rows.push_back(r);
        return true;
    });
    std::vector<std::uint32_t>& local = m_scratch;
    local.resize(m_nCols);
    ForEach(state.cols, state.cols, [&](std::size_t c) {
        local[c] = static_cast<std::uint32_t>(core.cols.size());
        core.cols.push_back(c);
        return true;
    });
    core.start.assign(core.rows.size() + 1, 0);
    for (std::size_t i = 0; i < core.rows.size(); ++i) {
        ForEach(m_rowCols[core.rows[i]], state.cols, [&](std::size_t c) {
            core.entries.push_back(local[c]);
            return true;
        });
        core.start[i + 1] = static_cast<std::uint32_t>(core.entries.size());
    }
    return core;
}

double CExactCover::Lagrange(const Core& core, const std::vector<double>& weight,
                             std::vector<double>& mult, double* mu, double count, double limit,
                             int iterations, std::vector<double>& reduced) const {
    const std::size_t nRows = core.rows.size();
    const std::size_t nCols = core.cols.size();
    std::vector<double> u(nRows);
    for (std::size_t i = 0; i < nRows; ++i) {
        u[i] = mult[core.rows[i]];
    }
    double m = mu != nullptr ? *mu : 0.0;
    std::vector<double> bestU = u;
    double bestMu = m;
    double best = 0;
    double lambda = 2.0;
    int idle = 0;
    std::vector<int> gradient(nRows);
    std::vector<double> rcs(nCols);
    const std::uint64_t perStep = core.entries.size() + nRows + nCols;
    for (int it = 0; it < iterations; ++it) {
        m_nWork += perStep;
        // For multipliers u >= 0 (and mu >= 0 on the number of columns), the sum of u, less mu
        // times the allowed count, plus the negative reduced costs bounds every cover below.
        std::copy(weight.begin(), weight.end(), rcs.begin());
        double value = mu != nullptr ? -m * count : 0.0;
        for (std::size_t i = 0; i < nRows; ++i) {
            value += u[i];
            for (std::uint32_t e = core.start[i]; e < core.start[i + 1]; ++e) {
                rcs[core.entries[e]] -= u[i];
            }
        }
        int taken = 0;
        for (double& rc : rcs) {
            rc += m;
            if (rc < 0) {
                value += rc;
                ++taken;
            }
        }
        if (it == 0 || value > best + 1e-12 * std::abs(best)) {
            best = value;
            bestU = u;
            bestMu = m;
            idle = 0;
        } else if (++idle >= 10) {
            lambda /= 2;
            idle = 0;
            if (lambda < 0.001) {
                break;
            }
        }
        if (best > limit) {
            break;
        }
        double norm = 0;
        for (std::size_t i = 0; i < nRows; ++i) {
            int g = 1;
            for (std::uint32_t e = core.start[i]; e < core.start[i + 1]; ++e) {
                g -= rcs[core.entries[e]] < 0;
            }
            if (g < 0 && u[i] <= 0) {
                g = 0;
            }
            gradient[i] = g;
            norm += static_cast<double>(g) * g;
        }
        double gMu = 0;
        if (mu != nullptr) {
            gMu = taken - count;
            if (gMu < 0 && m <= 0) {
                gMu = 0;
            }
            norm += gMu * gMu;
        }
        if (norm == 0) {
            break;
        }
        const double target = std::isfinite(limit) ? limit + 1 : 1.05 * std::abs(value) + 1;
        const double step = lambda * std::max(target - value, 1e-3) / norm;
        for (std::size_t i = 0; i < nRows; ++i) {
            u[i] = std::max(0.0, u[i] + step * gradient[i]);
        }
        m = std::max(0.0, m + step * gMu);
    }
    for (std::size_t i = 0; i < nRows; ++i) {
        mult[core.rows[i]] = bestU[i];
    }
    if (mu != nullptr) {
        *mu = bestMu;
    }
    // The reduced costs at the best multipliers, by column.
    std::vector<double> local(weight);
    for (std::size_t i = 0; i < nRows; ++i) {
        for (std::uint32_t e = core.start[i]; e < core.start[i + 1]; ++e) {
            local[core.entries[e]] -= bestU[i];
        }
    }
    reduced.assign(m_nCols, 0.0);
    for (std::size_t j = 0; j < nCols; ++j) {
        reduced[core.cols[j]] = local[j] + bestMu;
    }
    return best;
}

void CExactCover::StartMultipliers(const Core& core, const std::vector<double>& weight,
                                   std::vector<double>& mult) const {
    // A feasible solution of the dual of the relaxed problem: each row, fewest columns first,
    // takes what its columns have left of their cost.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    for (std::size_t i = 0; i < core.rows.size(); ++i) {
        order.emplace_back(core.start[i + 1] - core.start[i], static_cast<std::uint32_t>(i));
    }
    std::sort(order.begin(), order.end());
    std::vector<double> slack = weight;
    for (const auto& entry : order) {
        const std::uint32_t i = entry.second;
        double least = INFINITY;
        for (std::uint32_t e = core.start[i]; e < core.start[i + 1]; ++e) {
            least = std::min(least, slack[core.entries[e]]);
        }
        least = std::max(least, 0.0);
        for (std::uint32_t e = core.start[i]; e < core.start[i + 1]; ++e) {
            slack[core.entries[e]] -= least;
        }
        mult[core.rows[i]] = least;
    }
}

bool CExactCover::Bound(State& state, Bounds& bounds) const {
    const Core core = MakeCore(state);
    // Covers that beat the best one: fewer than `columns` columns, or that many of a weight
    // below `weight`.
    const std::int64_t limit = m_nBestCost - state.cost;
    const double columns = static_cast<double>(limit / kColumn);
    const double weight = static_cast<double>(limit % kColumn);
    const std::vector<double> ones(core.cols.size(), 1.0);
    // A core small enough takes the relaxation's exact bound (the dive keeps to the steps:
    // the simplex's corner multipliers make a poor guide to columns).
    const bool exact = !m_bDiving && static_cast<double>(core.rows.size()) *
                                             static_cast<double>(core.cols.size()) <=
                                         kExactCells;
    const std::size_t pivots = 3 * (core.rows.size() + core.cols.size()) + 100;
    // The node's tableau goes on from its parent's (or its own of the last round) where there
    // is one.
    const auto packing = [&](std::shared_ptr<CPacking>& slot, const std::vector<double>& w,
                             bool withCount, std::vector<double>& mult, double* mu) {
        std::shared_ptr<CPacking> lp;
        if (slot != nullptr) {
            // The node's own tableau of the last round changes in place; a parent's is copied.
            if (slot.use_count() == 1) {
                lp = std::move(slot);
            } else {
                lp = std::make_shared<CPacking>(*slot);
                m_nWork += lp->Cells();
            }
            if (!lp->Keep(state.rows, state.cols, m_nWork)) {
                lp.reset();
            }
        }
        if (lp == nullptr) {
            lp = std::make_shared<CPacking>(
                core.start, core.entries, w, withCount,
                std::vector<std::size_t>(core.rows.begin(), core.rows.end()),
                std::vector<std::size_t>(core.cols.begin(), core.cols.end()));
        }
        const CPacking::EResult result = lp->Solve(columns, pivots, m_nWork, m_nBudget);
        if (result == CPacking::EResult::Unbounded) {
            slot.reset();
            return result;
        }
        const std::vector<double> u = lp->Multipliers();
        for (std::size_t i = 0; i < u.size(); ++i) {
            mult[lp->RowIds()[i]] = u[i];
        }
        if (mu != nullptr) {
            *mu = lp->Mu();
        }
        slot = std::move(lp);
        return result;
    };
    // A fresh start takes many steps, a part's first node (started from the whole's
    // multipliers) some more, a child of a node few; after the simplex one step evaluates.
    const bool cold = state.multCount.empty();
    int steps = cold ? kColdSteps : state.root ? kRootSteps : kSteps;
    if (cold) {
        state.multCount.assign(m_nRows, 0.0);
        StartMultipliers(core, ones, state.multCount);
    }
    // Once the first node showed that no cover has fewer columns than the best, the weight's
    // bound (which keeps to that number of columns) does the exact work.
    const bool settled = m_bColumnsSettled;
    if (exact && !settled &&
        packing(state.lpCount, ones, false, state.multCount, nullptr) ==
            CPacking::EResult::Optimal) {
        steps = 1;
    }
    bounds.count = Lagrange(core, ones, state.multCount, nullptr, 0, columns + kSlack, steps,
                            bounds.reducedCount);
    bounds.haveWeight = false;
    if (Exceeds(bounds.count, columns + 1)) {
        return true;
    }
    if (!settled && !Exceeds(bounds.count, columns)) {
        return false;
    }
    if (state.root && !m_bDiving) {
        m_bColumnsSettled = true;
    }
    // Only covers of `columns` columns remain: their weight, with a multiplier on the number
    // of columns, bounds them.
    std::vector<double> weights(core.cols.size());
    for (std::size_t j = 0; j < core.cols.size(); ++j) {
        weights[j] = static_cast<double>(m_cost[core.cols[j]] - kColumn);
    }
    int weightSteps = state.multWeight.empty() ? kColdSteps : state.root ? kRootSteps : kSteps;
    if (state.multWeight.empty()) {
        state.multWeight.assign(m_nRows, 0.0);
        state.mu = 0;
        StartMultipliers(core, weights, state.multWeight);
    }
    // A child tries the steps from its parent's multipliers first: a node they prune needs no
    // tableau.
    const bool coldWeight = weightSteps != kSteps;
    if (exact && !coldWeight) {
        const std::vector<double> multWeight = state.multWeight;
        const double mu = state.mu;
        bounds.weight = Lagrange(core, weights, state.multWeight, &state.mu, columns,
                                 weight - 1 + kSlack, weightSteps, bounds.reducedWeight);
        if (Exceeds(bounds.weight, weight)) {
            bounds.haveWeight = true;
            return true;
        }
        state.multWeight = multWeight;
        state.mu = mu;
    }
    if (exact) {
        std::vector<double> multWeight = state.multWeight;
        double mu = state.mu;
        const CPacking::EResult result = packing(state.lpWeight, weights, true, multWeight, &mu);
        if (result == CPacking::EResult::Optimal) {
            state.multWeight = std::move(multWeight);
            state.mu = mu;
            weightSteps = 1;
        } else if (result == CPacking::EResult::Unbounded) {
            // No fractional cover keeps to `columns` columns: the bound on their number, exact,
            // has to show it.
            packing(state.lpCount, ones, false, state.multCount, nullptr);
            bounds.count = Lagrange(core, ones, state.multCount, nullptr, 0, columns + kSlack,
                                    kSteps, bounds.reducedCount);
            if (Exceeds(bounds.count, columns + 1)) {
                return true;
            }
        }
    }
    bounds.weight = Lagrange(core, weights, state.multWeight, &state.mu, columns,
                             weight - 1 + kSlack, weightSteps, bounds.reducedWeight);
    bounds.haveWeight = true;
    return Exceeds(bounds.weight, weight);
}

void CExactCover::Greedy(State state) {
    if (!Reduce(state)) {
        return;
    }
    if (static_cast<double>(m_nRows) * static_cast<double>(m_nCols) <= 4 * kExactCells) {
        // Small enough for the reductions after every column, which make a better cover.
        while (Any(state.rows)) {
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
            Take(state, best);
            if (!Reduce(state)) {
                return;
            }
        }
        m_best = state.chosen;
        m_nBestCost = state.cost;
        m_bHaveBest = true;
        return;
    }
    Complete(std::move(state));
}

void CExactCover::Complete(State state) {
    // The column that covers the most open rows, the lighter of equals, again and again; the
    // counts follow the rows as they are covered.
    std::vector<std::size_t> open(m_nCols, 0);
    ForEach(state.cols, state.cols, [&](std::size_t c) {
        open[c] = CountAnd(m_colRows[c], state.rows);
        return true;
    });
    m_nWork += m_nCols * state.rows.size();
    while (Any(state.rows)) {
        std::size_t best = SIZE_MAX;
        ForEach(state.cols, state.cols, [&](std::size_t c) {
            if (best == SIZE_MAX || open[c] > open[best] ||
                (open[c] == open[best] && m_cost[c] < m_cost[best])) {
                best = c;
            }
            return true;
        });
        if (best == SIZE_MAX || open[best] == 0) {
            return;
        }
        ForEach(m_colRows[best], state.rows, [&](std::size_t r) {
            ForEach(m_rowCols[r], state.cols, [&](std::size_t c) {
                --open[c];
                return true;
            });
            return true;
        });
        m_nWork += m_nCols + m_colRows[best].size() * 4;
        Take(state, best);
    }
    // Columns whose rows the others cover, heaviest first, are left out again.
    std::vector<std::size_t> times(m_nRows, 0);
    for (const std::size_t c : state.chosen) {
        ForEach(m_colRows[c], m_colRows[c], [&](std::size_t r) {
            ++times[r];
            return true;
        });
    }
    std::vector<std::size_t> order = state.chosen;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_cost[a] > m_cost[b]; });
    std::vector<std::size_t> kept;
    for (const std::size_t c : order) {
        bool needed = false;
        ForEach(m_colRows[c], m_colRows[c], [&](std::size_t r) {
            needed = times[r] == 1;
            return !needed;
        });
        if (needed) {
            kept.push_back(c);
            continue;
        }
        ForEach(m_colRows[c], m_colRows[c], [&](std::size_t r) {
            --times[r];
            return true;
        });
        state.cost -= m_cost[c];
    }
    if (!m_bHaveBest || state.cost < m_nBestCost) {
        m_best = kept;
        m_nBestCost = state.cost;
        m_bHaveBest = true;
    }
}

void CExactCover::Improve(const State& state) {
    if (!m_bImprove || !m_bHaveBest || m_nWork > m_nBudget) {
        return;
    }
    // An eighth of the budget at most.
    const std::uint64_t stop = m_nWork + m_nBudget / kImproveShare;
    std::vector<std::uint8_t> fixed(m_nCols, 0);
    for (const std::size_t c : state.chosen) {
        fixed[c] = 1;
    }
    std::vector<std::uint8_t> inCover(m_nCols, 0);
    std::vector<std::uint32_t> times(m_nRows, 0);
    const auto count = [&](std::size_t c, int delta) {
        inCover[c] = delta > 0;
        ForEach(m_colRows[c], m_colRows[c], [&](std::size_t r) {
            times[r] += static_cast<std::uint32_t>(delta);
            return true;
        });
    };
    for (const std::size_t c : m_best) {
        count(c, 1);
    }
    std::vector<std::size_t> centres;
    for (const std::size_t c : m_best) {
        if (!fixed[c]) {
            centres.push_back(c);
        }
    }
    if (centres.size() < 3) {
        return;
    }
    std::size_t failed = 0;
    std::size_t next = 0;
    // Each column's number in the small search's table, plus one (0: not in it).
    std::vector<std::uint32_t> place(m_nCols, 0);
    Bits near = MakeBits(m_nRows);
    Bits free = MakeBits(m_nCols);
    for (std::size_t c = 0; c < m_nCols; ++c) {
        if (!fixed[c]) {
            Set(free, c);
        }
    }
    const std::size_t sizes[] = {8, 14, 22};
    for (std::size_t round = 0; failed < centres.size() && m_nWork < stop; ++round) {
        const std::size_t centre = centres[next++ % centres.size()];
        if (!inCover[centre]) {
            ++failed;
            continue;
        }
        const std::size_t size = sizes[round % 3];
        // The rows that a column over one of the centre's rows reaches; the cover's columns
        // that share most of them are its neighbours.
        std::fill(near.begin(), near.end(), 0);
        ForEach(m_colRows[centre], m_colRows[centre], [&](std::size_t r) {
            ForEach(m_rowCols[r], free, [&](std::size_t c) {
                for (std::size_t w = 0; w < near.size(); ++w) {
                    near[w] |= m_colRows[c][w];
                }
                return true;
            });
            return true;
        });
        m_nWork += m_nCols + m_nRows;
        std::vector<std::pair<std::size_t, std::size_t>> neighbours;
        for (const std::size_t c : centres) {
            if (c != centre) {
                const std::size_t shared = CountAnd(m_colRows[c], near);
                if (shared > 0) {
                    neighbours.emplace_back(shared, c);
                }
            }
        }
        m_nWork += m_best.size() * near.size();
        std::sort(neighbours.begin(), neighbours.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        std::vector<std::size_t> out{centre};
        for (std::size_t i = 0; i < neighbours.size() && out.size() < size; ++i) {
            out.push_back(neighbours[i].second);
        }
        std::int64_t before = 0;
        for (const std::size_t c : out) {
            before += m_cost[c];
            count(c, -1);
        }
        // What only the columns taken out covered, and the columns over it.
        std::vector<std::size_t> open;
        for (const std::size_t c : out) {
            ForEach(m_colRows[c], m_colRows[c], [&](std::size_t r) {
                if (times[r] == 0) {
                    times[r] = UINT32_MAX;
                    open.push_back(r);
                }
                return true;
            });
        }
        std::vector<std::size_t> columns;
        std::vector<std::vector<std::size_t>> subRows;
        for (const std::size_t r : open) {
            times[r] = 0;
            std::vector<std::size_t>& row = subRows.emplace_back();
            ForEach(m_rowCols[r], free, [&](std::size_t c) {
                if (place[c] == 0) {
                    columns.push_back(c);
                    place[c] = static_cast<std::uint32_t>(columns.size());
                }
                row.push_back(place[c] - 1);
                return true;
            });
        }
        for (const std::size_t c : columns) {
            place[c] = 0;
        }
        m_nWork += open.size() * (m_nCols / 64 + 1) + columns.size() * 4;
        std::vector<std::int64_t> weight;
        for (const std::size_t c : columns) {
            weight.push_back(m_cost[c] - kColumn);
        }
        CExactCover sub(columns.size(), subRows, weight);
        sub.m_bImprove = false;
        std::vector<std::size_t> chosen;
        sub.Solve(chosen, kImproveBudget);
        m_nWork += sub.m_nWork + open.size() * columns.size() / 8;
        std::int64_t after = 0;
        for (const std::size_t c : chosen) {
            after += m_cost[columns[c]];
        }
        if (after < before) {
            for (const std::size_t c : chosen) {
                count(columns[c], 1);
            }
            failed = 0;
            m_nBestCost -= before - after;
            m_best.clear();
            for (std::size_t c = 0; c < m_nCols; ++c) {
                if (inCover[c]) {
                    m_best.push_back(c);
                }
            }
            centres.clear();
            for (const std::size_t c : m_best) {
                if (!fixed[c]) {
                    centres.push_back(c);
                }
            }
        } else {
            for (const std::size_t c : out) {
                count(c, 1);
            }
            ++failed;
        }
    }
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
        std::vector<std::int64_t> weight;
        for (const std::size_t c : columns) {
            weight.push_back(m_cost[c] - kColumn);
        }
        CExactCover sub(columns.size(), subRows, weight);
        // The part's bounds start where the whole's left off.
        for (const std::size_t r : rows) {
            if (!state.multCount.empty()) {
                sub.m_seedCount.push_back(state.multCount[r]);
            }
            if (!state.multWeight.empty()) {
                sub.m_seedWeight.push_back(state.multWeight[r]);
            }
        }
        sub.m_seedMu = state.mu;
        std::vector<std::size_t> chosen;
        sub.Solve(chosen, m_nBudget > m_nWork ? m_nBudget - m_nWork : 1);
        m_nNodes += sub.m_nNodes;
        m_nWork += sub.m_nWork;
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

bool CExactCover::Fix(State& state, const Bounds& bounds) const {
    const std::int64_t limit = m_nBestCost - state.cost;
    const double columns = static_cast<double>(limit / kColumn);
    const double weight = static_cast<double>(limit % kColumn);
    const auto beaten = [&](double count, double w) {
        return Exceeds(count, columns + 1) ||
               (bounds.haveWeight && Exceeds(count, columns) && Exceeds(w, weight));
    };
    bool changed = false;
    std::vector<std::size_t> take;
    ForEach(state.cols, state.cols, [&](std::size_t c) {
        const double rcCount = bounds.reducedCount[c];
        const double rcWeight = bounds.haveWeight ? bounds.reducedWeight[c] : 0.0;
        // Taking the column costs its reduced cost on top of the bound; leaving out one the
        // bound took gives back what it brought.
        if (beaten(bounds.count + std::max(0.0, rcCount),
                   bounds.weight + std::max(0.0, rcWeight))) {
            Clear(state.cols, c);
            changed = true;
        } else if (beaten(bounds.count - std::min(0.0, rcCount),
                          bounds.weight - std::min(0.0, rcWeight))) {
            take.push_back(c);
        }
        return true;
    });
    for (const std::size_t c : take) {
        if (!Test(state.cols, c)) {
            continue;
        }
        Take(state, c);
        changed = true;
    }
    return changed;
}

void CExactCover::Search(State state) {
    ++m_nNodes;
    if (m_nWork > m_nBudget) {
        m_bOptimal = false;
        return;
    }
    Bounds bounds;
    // Columns the bounds rule out (or in) change the rows, and so the reductions, again.
    for (bool again = true; again;) {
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
        if (state.root) {
            // Parts first: a whole's bounds and dive would cost more than theirs together.
            if (SolveParts(state)) {
                return;
            }
            m_bDiving = true;
            Dive(state);
            m_bDiving = false;
        }
        const bool wasRoot = state.root;
        const bool pruned = Bound(state, bounds);
        if (pruned) {
            return;
        }
        if (wasRoot) {
            // A gap is left: a better cover narrows it from above.
            Improve(state);
        }
        state.root = false;
        again = Fix(state, bounds);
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
    // The columns the bounds like best first: the best cover tends to be found early.
    std::vector<std::pair<double, std::size_t>> options;
    ForEach(m_rowCols[row], state.cols, [&](std::size_t c) {
        double key = bounds.reducedCount[c];
        if (bounds.haveWeight) {
            key += bounds.reducedWeight[c] * 1e-3;
        }
        options.emplace_back(key, c);
        return true;
    });
    std::sort(options.begin(), options.end());
    // The node's bounds at its multipliers, less what the columns left out brought: a branch
    // they show above the best cover, with its column taken, is not entered.
    double withoutCount = bounds.count;
    double withoutWeight = bounds.weight;
    const auto beaten = [&](double count, double weight) {
        const std::int64_t limit = m_nBestCost - state.cost;
        const double columns = static_cast<double>(limit / kColumn);
        return Exceeds(count, columns + 1) ||
               (bounds.haveWeight && Exceeds(count, columns) &&
                Exceeds(weight, static_cast<double>(limit % kColumn)));
    };
    for (const auto& option : options) {
        const std::size_t c = option.second;
        const double rcCount = bounds.reducedCount[c];
        const double rcWeight = bounds.haveWeight ? bounds.reducedWeight[c] : 0.0;
        if (!beaten(withoutCount + std::max(0.0, rcCount),
                    withoutWeight + std::max(0.0, rcWeight))) {
            State child = state;
            Take(child, c);
            Search(std::move(child));
            if (!m_bOptimal) {
                return;
            }
        }
        // The later branches cover the row without this column.
        Clear(state.cols, c);
        withoutCount -= std::min(0.0, rcCount);
        withoutWeight -= std::min(0.0, rcWeight);
        if (beaten(withoutCount, withoutWeight)) {
            return;
        }
    }
}

void CExactCover::Dive(State state) {
    // Past the budget the greedy cover has to do; the dive leaves a share of it to better the
    // cover it ends with.
    while (m_nWork <= m_nBudget - m_nBudget / kImproveShare) {
        if (!Reduce(state)) {
            return;
        }
        if (!Any(state.rows)) {
            break;
        }
        Bounds bounds;
        if (Bound(state, bounds)) {
            return;
        }
        state.root = false;
        std::vector<std::pair<double, std::size_t>> keys;
        std::size_t open = 0;
        ForEach(state.rows, state.rows, [&](std::size_t) {
            ++open;
            return true;
        });
        ForEach(state.cols, state.cols, [&](std::size_t c) {
            double key = bounds.reducedCount[c];
            if (bounds.haveWeight) {
                key += bounds.reducedWeight[c] * 1e-3;
            }
            keys.emplace_back(key, c);
            return true;
        });
        std::sort(keys.begin(), keys.end());
        // Each step costs what a node of the search does: on a large core several of the best
        // columns at once, none over another's rows.
        const bool large =
            static_cast<double>(open) * static_cast<double>(keys.size()) > kExactCells;
        const std::size_t per = large ? std::max<std::size_t>(1, open / 40) : 1;
        Bits touched = MakeBits(m_nRows);
        std::size_t taken = 0;
        for (const auto& key : keys) {
            if (taken == per) {
                break;
            }
            const std::size_t c = key.second;
            bool apart = true;
            for (std::size_t w = 0; w < touched.size() && apart; ++w) {
                apart = (touched[w] & m_colRows[c][w] & state.rows[w]) == 0;
            }
            if (!apart && taken > 0) {
                continue;
            }
            for (std::size_t w = 0; w < touched.size(); ++w) {
                touched[w] |= m_colRows[c][w];
            }
            Take(state, c);
            ++taken;
        }
        ++m_nNodes;
    }
    if (Any(state.rows)) {
        // Out of budget halfway: the columns taken so far, completed greedily.
        Complete(std::move(state));
    } else if (state.cost < m_nBestCost) {
        m_best = state.chosen;
        m_nBestCost = state.cost;
    }
}

bool CExactCover::Solve(std::vector<std::size_t>& chosen, std::uint64_t budget) {
    State start;
    start.rows = MakeBits(m_nRows);
    start.cols = MakeBits(m_nCols);
    for (std::size_t r = 0; r < m_nRows; ++r) {
        Set(start.rows, r);
    }
    for (std::size_t c = 0; c < m_nCols; ++c) {
        Set(start.cols, c);
    }
    start.multCount = m_seedCount;
    start.multWeight = m_seedWeight;
    start.mu = m_seedMu;
    start.root = true;
    m_bHaveBest = false;
    m_bOptimal = true;
    m_nNodes = 0;
    m_nWork = 0;
    m_nBudget = budget;
    Greedy(start);
    if (!m_bHaveBest) {
        chosen.clear();
        return false;
    }
    m_bColumnsSettled = false;
    Search(std::move(start));
    chosen = m_best;
    std::sort(chosen.begin(), chosen.end());
    return true;
}
