/*
 * Finds multipliers that bound the cost of a cover from below, by simplex steps on the dense
 * tableau of the relaxation's dual. The constructor sets up the corner where all multipliers are
 * zero and each column's slack equals its weight, so no weight may be negative. Solve can run at
 * once, or after Keep has narrowed the problem to fewer rows and columns. It compacts the tableau,
 * works out the profits afresh and pivots; Multipliers and Mu then read the answer off the
 * right-hand sides. Variables keep their numbers throughout, while lines and places shift.
 */
#include "analysis/packing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using Pair = double __attribute__((vector_size(16)));

// Entries this small count as zero in a pivot's column.
constexpr double kPivot = 1e-9;
// Ties of the ratio test, and the steps that gain nothing.
constexpr double kTie = 1e-12;
// After this many steps in a row that gain nothing the smallest indices decide, which cannot
// cycle.
constexpr int kStalled = 50;

// Bit i sits in word i / 64, so 70 is bit 6 of word 1. There is no range check: the set must be
// long enough for every id it is asked about.
bool Has(const std::vector<std::uint64_t>& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64)) & 1;
}

}  // namespace

// `start` needs one entry more than there are rows, and `weight` and `colIds` must both have one
// entry per column. m_nPlaces begins equal to m_nVars, but only m_nPlaces shrinks later.
CPacking::CPacking(const std::vector<std::uint32_t>& start,
                   const std::vector<std::uint32_t>& entries, const std::vector<double>& weight,
                   bool withCount, std::vector<std::size_t> rowIds, std::vector<std::size_t> colIds)
    : m_nRows(start.size() - 1),
      m_nVars(m_nRows + (withCount ? 1 : 0)),
      m_nLines(weight.size()),
      m_nPlaces(m_nVars),
      m_bCount(withCount),
      m_rowIds(std::move(rowIds)),
      m_colIds(std::move(colIds)) {
    m_table.assign(m_nLines * m_nVars, 0.0);
    for (std::size_t i = 0; i < m_nRows; ++i) {
        for (std::uint32_t e = start[i]; e < start[i + 1]; ++e) {
            m_table[entries[e] * m_nVars + i] = 1.0;
        }
    }
    // The count's multiplier loosens each column's constraint, hence -1 where a covering row has
    // 1: slack = weight - sum of u + mu.
    if (withCount) {
        for (std::size_t j = 0; j < m_nLines; ++j) {
            m_table[j * m_nVars + m_nRows] = -1.0;
        }
    }
    m_rhs = weight;
    m_profit.assign(m_nVars, 0.0);
    m_gain.assign(m_nVars, 1.0);
    m_basic.resize(m_nLines);
    // The slacks start in the basis and the multipliers outside it, at zero, so no first phase is
    // needed to find a feasible corner.
    for (std::size_t j = 0; j < m_nLines; ++j) {
        m_basic[j] = static_cast<std::uint32_t>(m_nVars + j);
    }
    m_nonbasic.resize(m_nVars);
    for (std::size_t k = 0; k < m_nVars; ++k) {
        m_nonbasic[k] = static_cast<std::uint32_t>(k);
    }
    m_live.assign(m_nLines, 1);
    m_colGone.assign(m_nLines, 0);
}

// Exchanges the basic variable of `line` with the nonbasic one at `place`, whose entry must not be
// zero. With entry 2 and right-hand side 6, the entering variable becomes 3; a line with 1 in that
// place and right-hand side 4 drops to 4 - 1 * 3 = 1.
void CPacking::Pivot(std::size_t line, std::size_t place, std::uint64_t& work) {
    const std::size_t vars = m_nPlaces;
    double* row = &m_table[line * vars];
    const double inv = 1.0 / row[place];
    m_nonzero.clear();
    for (std::size_t k = 0; k < vars; ++k) {
        if (row[k] != 0.0) {
            row[k] *= inv;
            m_nonzero.push_back(static_cast<std::uint32_t>(k));
        }
    }
    // The scaling above left 1 here. The place now belongs to the leaving variable, whose
    // coefficient is the inverse of the old entry.
    row[place] = inv;
    m_rhs[line] *= inv;
    work += m_nLines + vars;
    // A pivot line half full is applied whole: a plain loop without the index.
    const bool dense = 2 * m_nonzero.size() > vars;
    // A pivot's updates cost about half what the bounds' steps count for an entry, a third
    // where they go two at a time.
    const std::size_t updates = m_nonzero.size() / (dense ? 3 : 2);
    for (std::size_t j = 0; j < m_nLines; ++j) {
        double* other = &m_table[j * vars];
        const double f = other[place];
        // Dead lines are passed over, so their entries go stale and must not be read again.
        if (j == line || f == 0.0 || !m_live[j]) {
            continue;
        }
        if (dense) {
            // Two doubles at a time: the build's optimisation level leaves this loop scalar,
            // and most of a search's time goes here.
            double* __restrict o = other;
            const double* __restrict r = row;
            const Pair ff = {f, f};
            std::size_t k = 0;
            for (; k + 4 <= vars; k += 4) {
                Pair a;
                Pair b;
                Pair x;
                Pair y;
                std::memcpy(&a, o + k, sizeof a);
                std::memcpy(&b, o + k + 2, sizeof b);
                std::memcpy(&x, r + k, sizeof x);
                std::memcpy(&y, r + k + 2, sizeof y);
                a -= ff * x;
                b -= ff * y;
                std::memcpy(o + k, &a, sizeof a);
                std::memcpy(o + k + 2, &b, sizeof b);
            }
            for (; k < vars; ++k) {
                o[k] -= f * r[k];
            }
        } else {
            for (const std::uint32_t k : m_nonzero) {
                other[k] -= f * row[k];
            }
        }
        work += updates;
        // Overwrites what the loops above left in this place, as they treat it like any other
        // although its variable has changed.
        other[place] = -f * inv;
        // The ratio test keeps this from going negative except by rounding, which is cut off here
        // so that the corner stays feasible.
        m_rhs[j] = std::max(0.0, m_rhs[j] - f * m_rhs[line]);
    }
    const double f = m_profit[place];
    for (const std::uint32_t k : m_nonzero) {
        m_profit[k] -= f * row[k];
    }
    m_profit[place] = -f * inv;
    std::swap(m_basic[line], m_nonbasic[place]);
}

// Rows and columns only ever leave: a gain set to 0 and a m_colGone flag are not restored, so each
// call must be given subsets of the earlier sets.
bool CPacking::Keep(const std::vector<std::uint64_t>& rows, const std::vector<std::uint64_t>& cols,
                    std::uint64_t& work) {
    for (std::size_t i = 0; i < m_nRows; ++i) {
        if (!Has(rows, m_rowIds[i])) {
            m_gain[i] = 0.0;
        }
    }
    for (std::size_t c = 0; c < m_colIds.size(); ++c) {
        if (m_colGone[c] || Has(cols, m_colIds[c])) {
            continue;
        }
        m_colGone[c] = 1;
        const auto slack = static_cast<std::uint32_t>(m_nVars + c);
        const auto basic = std::find(m_basic.begin(), m_basic.end(), slack);
        // A basic slack appears in no other line, so dropping its constraint only means ignoring
        // its line.
        if (basic != m_basic.end()) {
            m_live[static_cast<std::size_t>(basic - m_basic.begin())] = 0;
            continue;
        }
        // The column's slack is free now: it enters where the others stay feasible, growing or
        // (its column's constraint gone) falling.
        const std::size_t place = static_cast<std::size_t>(
            std::find(m_nonbasic.begin(), m_nonbasic.end(), slack) - m_nonbasic.begin());
        if (place == m_nPlaces) {
            return false;
        }
        std::size_t line = SIZE_MAX;
        // Growing is limited by positive entries, falling by negative ones. In the second case the
        // slack itself ends up negative, which is allowed because its constraint no longer holds,
        // while the live lines stay at zero or above.
        for (const double sign : {1.0, -1.0}) {
            double ratio = INFINITY;
            for (std::size_t j = 0; j < m_nLines; ++j) {
                const double a = sign * m_table[j * m_nPlaces + place];
                if (m_live[j] && a > kPivot && m_rhs[j] / a < ratio) {
                    ratio = m_rhs[j] / a;
                    line = j;
                }
            }
            if (line != SIZE_MAX) {
                break;
            }
        }
        if (line == SIZE_MAX) {
            return false;
        }
        Pivot(line, place, work);
        // The slack is basic in this line after the pivot, so the column leaves just as one with a
        // basic slack does. The line had to stay live until now for the exchange.
        m_live[line] = 0;
    }
    return true;
}

void CPacking::Compact() {
    // Lines whose column left, and places of multipliers at zero whose row left (such a
    // multiplier may stay zero: it only takes from the columns), drop out of the tableau once
    // they are a quarter of it.
    std::size_t lines = 0;
    for (std::size_t j = 0; j < m_nLines; ++j) {
        lines += m_live[j];
    }
    std::vector<std::uint8_t> keep(m_nPlaces, 1);
    std::size_t places = 0;
    for (std::size_t k = 0; k < m_nPlaces; ++k) {
        const std::uint32_t var = m_nonbasic[k];
        // Slacks and the count's multiplier have numbers from m_nRows up and stay. Multipliers of
        // departed rows that are still basic stay too, since their values enter the right-hand
        // sides.
        keep[k] = var >= m_nRows || m_gain[var] != 0.0;
        places += keep[k];
    }
    // Either direction is enough to trigger the copy: of 100 lines, 76 live ones pass this test
    // (304 > 300) but 75 do not.
    if (4 * lines > 3 * m_nLines && 4 * places > 3 * m_nPlaces) {
        return;
    }
    std::vector<double> table;
    table.reserve(lines * places);
    std::vector<double> rhs;
    std::vector<std::uint32_t> basic;
    for (std::size_t j = 0; j < m_nLines; ++j) {
        if (!m_live[j]) {
            continue;
        }
        const double* row = &m_table[j * m_nPlaces];
        for (std::size_t k = 0; k < m_nPlaces; ++k) {
            if (keep[k]) {
                table.push_back(row[k]);
            }
        }
        rhs.push_back(m_rhs[j]);
        basic.push_back(m_basic[j]);
    }
    std::vector<std::uint32_t> nonbasic;
    for (std::size_t k = 0; k < m_nPlaces; ++k) {
        if (keep[k]) {
            nonbasic.push_back(m_nonbasic[k]);
        }
    }
    m_table = std::move(table);
    m_rhs = std::move(rhs);
    m_basic = std::move(basic);
    m_nonbasic = std::move(nonbasic);
    m_nLines = lines;
    m_nPlaces = places;
    m_live.assign(lines, 1);
    // Only sized here; the old profits are lost, so Compact has to run before Solve fills them in.
    m_profit.assign(places, 0.0);
}

CPacking::EResult CPacking::Solve(double count, std::size_t maxPivots, std::uint64_t& work,
                                  std::uint64_t budget) {
    if (m_bCount) {
        m_gain[m_nRows] = -count;
    }
    const auto gain = [&](std::uint32_t var) { return var < m_nVars ? m_gain[var] : 0.0; };
    // What each nonbasic variable brings to the sum, through the lines it moves.
    Compact();
    // Keep and a new count change the gains, so profits left from an earlier run can't be reused.
    // A basic variable equals its right-hand side less its line times the nonbasic ones, so its
    // gain is taken off through that line.
    for (std::size_t k = 0; k < m_nPlaces; ++k) {
        m_profit[k] = gain(m_nonbasic[k]);
    }
    for (std::size_t j = 0; j < m_nLines; ++j) {
        const double g = gain(m_basic[j]);
        if (!m_live[j] || g == 0.0) {
            continue;
        }
        const double* row = &m_table[j * m_nPlaces];
        for (std::size_t k = 0; k < m_nPlaces; ++k) {
            m_profit[k] -= g * row[k];
        }
        work += m_nPlaces;
    }
    int stalled = 0;
    // The budget is looked at between pivots only, so `work` can end somewhat above it. Optimality
    // is noticed at the start of a round, so an optimum reached by the last permitted pivot still
    // returns GaveUp.
    for (std::size_t pivot = 0; pivot < maxPivots && work <= budget; ++pivot) {
        const bool bland = stalled > kStalled;
        std::size_t q = SIZE_MAX;
        double most = kPivot;
        for (std::size_t k = 0; k < m_nPlaces; ++k) {
            if (m_profit[k] <= most) {
                continue;
            }
            if (!bland) {
                most = m_profit[k];
                // Normally the largest profit enters. In the stalled mode `most` stays at kPivot,
                // so every place with a real profit competes and the smallest variable number
                // wins.
                q = k;
            } else if (q == SIZE_MAX || m_nonbasic[k] < m_nonbasic[q]) {
                q = k;
            }
        }
        if (q == SIZE_MAX) {
            return EResult::Optimal;
        }
        std::size_t p = SIZE_MAX;
        double ratio = INFINITY;
        for (std::size_t j = 0; j < m_nLines; ++j) {
            const double a = m_table[j * m_nPlaces + q];
            if (!m_live[j] || a <= kPivot) {
                continue;
            }
            const double r = m_rhs[j] / a;
            // Near-equal ratios go to the smallest basic variable number; the rule against cycling
            // needs this choice as well as the one for the entering variable.
            if (r < ratio - kTie ||
                (r < ratio + kTie && p != SIZE_MAX && m_basic[j] < m_basic[p])) {
                ratio = r;
                p = j;
            }
        }
        // Nothing stops the entering variable from growing, and each unit of it adds to the sum.
        if (p == SIZE_MAX) {
            return EResult::Unbounded;
        }
        stalled = ratio <= kTie ? stalled + 1 : 0;
        Pivot(p, q, work);
    }
    return EResult::GaveUp;
}

// Indexed by row as first numbered, with nonbasic multipliers left at 0. A departed row can still
// show a positive value if its multiplier stayed basic.
std::vector<double> CPacking::Multipliers() const {
    std::vector<double> u(m_nRows, 0.0);
    for (std::size_t j = 0; j < m_nLines; ++j) {
        if (m_live[j] && m_basic[j] < m_nRows) {
            u[m_basic[j]] = std::max(0.0, m_rhs[j]);
        }
    }
    return u;
}

double CPacking::Mu() const {
    for (std::size_t j = 0; j < m_nLines; ++j) {
        // The m_bCount test matters: without a count m_nVars equals m_nRows, and this number is
        // then the slack of column 0.
        if (m_live[j] && m_bCount && m_basic[j] == m_nRows) {
            return std::max(0.0, m_rhs[j]);
        }
    }
    return 0.0;
}
