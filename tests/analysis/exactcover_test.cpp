#include "analysis/exactcover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>

#include "analysis/packing.h"

namespace {

// A random cover table: each column covers each row with `density`, every row by at least one
// column (unless `gaps`), and weighs 0 to 9.
struct Table {
    std::size_t columns = 0;
    std::vector<std::vector<std::size_t>> rows;
    std::vector<std::int64_t> weight;
};

Table RandomTable(std::mt19937& random, std::size_t rows, std::size_t columns, double density) {
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    std::uniform_int_distribution<std::size_t> anyColumn(0, columns - 1);
    std::uniform_int_distribution<std::int64_t> anyWeight(0, 9);
    Table table;
    table.columns = columns;
    table.rows.resize(rows);
    for (std::vector<std::size_t>& row : table.rows) {
        for (std::size_t c = 0; c < columns; ++c) {
            if (pick(random) < density) {
                row.push_back(c);
            }
        }
        if (row.empty()) {
            row.push_back(anyColumn(random));
        }
    }
    for (std::size_t c = 0; c < columns; ++c) {
        table.weight.push_back(anyWeight(random));
    }
    return table;
}

// The fewest columns, then the least weight, of any cover: for the open row of the fewest
// columns, each of its columns in turn (the cheapest cover takes no column it could do without,
// so it is among those found). Open rows that share no column each need a column of their own,
// at least their lightest: a branch that cannot beat the best that way is left.
std::pair<std::size_t, std::int64_t> Cheapest(const Table& table) {
    const std::size_t rows = table.rows.size();
    std::vector<std::uint64_t> covers(table.columns, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        for (const std::size_t c : table.rows[r]) {
            covers[c] |= std::uint64_t{1} << r;
        }
    }
    std::vector<std::uint64_t> reach(rows, 0);
    std::vector<std::int64_t> lightest(rows, INT64_MAX);
    for (std::size_t r = 0; r < rows; ++r) {
        for (const std::size_t c : table.rows[r]) {
            reach[r] |= covers[c];
            lightest[r] = std::min(lightest[r], table.weight[c]);
        }
    }
    const std::uint64_t all = rows == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << rows) - 1;
    std::pair<std::size_t, std::int64_t> best{SIZE_MAX, 0};
    const std::function<void(std::uint64_t, std::size_t, std::int64_t)> search =
        [&](std::uint64_t covered, std::size_t count, std::int64_t weight) {
            if (covered == all) {
                best = std::min(best, std::make_pair(count, weight));
                return;
            }
            std::size_t row = SIZE_MAX;
            std::size_t apart = 0;
            std::int64_t least = 0;
            std::uint64_t near = 0;
            for (std::uint64_t open = all & ~covered; open != 0; open &= open - 1) {
                const std::size_t r = static_cast<std::size_t>(__builtin_ctzll(open));
                if (row == SIZE_MAX || table.rows[r].size() < table.rows[row].size()) {
                    row = r;
                }
                if (((near >> r) & 1) == 0) {
                    near |= reach[r];
                    ++apart;
                    least += lightest[r];
                }
            }
            if (std::make_pair(count + apart, weight + least) >= best) {
                return;
            }
            for (const std::size_t c : table.rows[row]) {
                search(covered | covers[c], count + 1, weight + table.weight[c]);
            }
        };
    search(0, 0, 0);
    return best;
}

struct TableSize {
    std::size_t rows;
    std::size_t columns;
    double density;
    int rounds;
};

// Random tables of each size: the cover found must be a cover, proved, and none cheaper.
void ExpectCheapestCovers(unsigned seed, std::initializer_list<TableSize> sizes) {
    std::mt19937 random(seed);
    for (const TableSize& size : sizes) {
        for (int round = 0; round < size.rounds; ++round) {
            const Table table = RandomTable(random, size.rows, size.columns, size.density);
            CExactCover cover(table.columns, table.rows, table.weight);
            std::vector<std::size_t> chosen;
            ASSERT_TRUE(cover.Solve(chosen));
            EXPECT_TRUE(cover.IsOptimal());
            std::int64_t weight = 0;
            std::vector<char> covered(table.rows.size(), 0);
            for (const std::size_t c : chosen) {
                weight += table.weight[c];
                for (std::size_t r = 0; r < table.rows.size(); ++r) {
                    covered[r] = covered[r] || std::find(table.rows[r].begin(), table.rows[r].end(),
                                                         c) != table.rows[r].end();
                }
            }
            EXPECT_EQ(std::count(covered.begin(), covered.end(), 1),
                      static_cast<std::ptrdiff_t>(table.rows.size()));
            EXPECT_EQ(std::make_pair(chosen.size(), weight), Cheapest(table))
                << size.rows << " x " << size.columns << " round " << round;
        }
    }
}

// Sizes where the reductions leave cyclic cores, the bounds leave gaps and tables fall apart
// into parts.
TEST(ExactCover, MatchesEveryCoverOnRandomTables) {
    ExpectCheapestCovers(17, {TableSize{12, 10, 0.3, 150}, TableSize{20, 16, 0.2, 100},
                              TableSize{24, 18, 0.12, 60}, TableSize{16, 18, 0.35, 60}});
}

// Tables large enough that the first node leaves a gap, so the first cover is bettered by
// small searches over neighbouring columns before the search proper.
TEST(ExactCover, ABetteredFirstCoverStaysTheCheapest) {
    ExpectCheapestCovers(
        41, {TableSize{40, 60, 0.07, 12}, TableSize{50, 45, 0.08, 12}, TableSize{64, 80, 0.05, 6}});
}

TEST(ExactCover, ARowWithoutColumnsHasNoCover) {
    CExactCover cover(3, {{0, 1}, {}, {2}}, {1, 1, 1});
    std::vector<std::size_t> chosen;
    EXPECT_FALSE(cover.Solve(chosen));
}

TEST(ExactCover, AnExhaustedBudgetKeepsACoverAndSaysSo) {
    std::mt19937 random(3);
    const Table table = RandomTable(random, 60, 50, 0.1);
    CExactCover cover(table.columns, table.rows, table.weight);
    std::vector<std::size_t> chosen;
    ASSERT_TRUE(cover.Solve(chosen, 1));
    EXPECT_FALSE(cover.IsOptimal());
    std::vector<char> covered(table.rows.size(), 0);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (const std::size_t c : table.rows[r]) {
            covered[r] = covered[r] || std::find(chosen.begin(), chosen.end(), c) != chosen.end();
        }
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 60);
}

// The relaxation of a table in the layout the packing takes: rows as runs of columns.
struct Layout {
    std::vector<std::uint32_t> start{0};
    std::vector<std::uint32_t> entries;
};
Layout Lay(const std::vector<std::vector<std::size_t>>& rows) {
    Layout layout;
    for (const std::vector<std::size_t>& row : rows) {
        for (const std::size_t c : row) {
            layout.entries.push_back(static_cast<std::uint32_t>(c));
        }
        layout.start.push_back(static_cast<std::uint32_t>(layout.entries.size()));
    }
    return layout;
}
std::vector<std::size_t> Count(std::size_t n) {
    std::vector<std::size_t> ids(n);
    for (std::size_t i = 0; i < n; ++i) {
        ids[i] = i;
    }
    return ids;
}
double Value(const CPacking& lp, double count, bool withCount) {
    double sum = 0;
    for (const double u : lp.Multipliers()) {
        sum += u;
    }
    return withCount ? sum - count * lp.Mu() : sum;
}

TEST(Packing, BoundsOfKnownRelaxations) {
    // The vertices of a five-cycle covering its edges: 2.5 columns, 3 in whole numbers.
    const std::vector<std::vector<std::size_t>> cycle = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}};
    const Layout layout = Lay(cycle);
    CPacking count(layout.start, layout.entries, std::vector<double>(5, 1.0), false, Count(5),
                   Count(5));
    std::uint64_t work = 0;
    ASSERT_EQ(count.Solve(0, 1000, work, UINT64_MAX), CPacking::EResult::Optimal);
    EXPECT_NEAR(Value(count, 0, false), 2.5, 1e-9);
    // Weights 1 to 5, three columns at most: 0, 1 and 3 weigh 7, and multipliers 0, 2, 1, 3, 1
    // of the edges show that nothing weighs less.
    const std::vector<double> weight = {1, 2, 3, 4, 5};
    CPacking three(layout.start, layout.entries, weight, true, Count(5), Count(5));
    ASSERT_EQ(three.Solve(3, 1000, work, UINT64_MAX), CPacking::EResult::Optimal);
    EXPECT_NEAR(Value(three, 3, true), 7, 1e-9);
    // Two columns cover no five-cycle, not even in fractions.
    CPacking two(layout.start, layout.entries, weight, true, Count(5), Count(5));
    EXPECT_EQ(two.Solve(2, 1000, work, UINT64_MAX), CPacking::EResult::Unbounded);
}

// A tableau that lets rows and columns go ends where a fresh one of what is left ends.
TEST(Packing, AKeptTableauEndsWhereAFreshOneDoes) {
    std::mt19937 random(29);
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    for (int round = 0; round < 60; ++round) {
        const Table table = RandomTable(random, 30, 40, 0.12);
        const bool withCount = round % 2 == 1;
        std::vector<double> weight;
        for (const std::int64_t w : table.weight) {
            weight.push_back(withCount ? static_cast<double>(w) : 1.0);
        }
        const Layout layout = Lay(table.rows);
        std::uint64_t work = 0;
        // A column more than the relaxation of the whole needs: the count binds, and once
        // columns leave it may allow no cover at all.
        CPacking fewest(layout.start, layout.entries, std::vector<double>(40, 1.0), false,
                        Count(30), Count(40));
        ASSERT_EQ(fewest.Solve(0, 10000, work, UINT64_MAX), CPacking::EResult::Optimal);
        const double count = std::floor(Value(fewest, 0, false)) + 1;
        CPacking lp(layout.start, layout.entries, weight, withCount, Count(30), Count(40));
        ASSERT_EQ(lp.Solve(count, 10000, work, UINT64_MAX), CPacking::EResult::Optimal);
        // Each step lets more go, as a search goes deeper.
        std::vector<std::uint64_t> rows(1, 0);
        std::vector<std::uint64_t> cols(1, (std::uint64_t{1} << 40) - 1);
        for (int step = 0; step < 3; ++step) {
            const std::uint64_t keptCols = cols[0];
            const std::uint64_t keptRows = step == 0 ? (std::uint64_t{1} << 30) - 1 : rows[0];
            rows[0] = 0;
            cols[0] = 0;
            std::vector<std::vector<std::size_t>> left;
            std::vector<std::size_t> leftIds;
            std::vector<std::size_t> colIds;
            std::vector<double> leftWeight;
            std::vector<std::size_t> local(40, SIZE_MAX);
            for (std::size_t c = 0; c < 40; ++c) {
                if (((keptCols >> c) & 1) && pick(random) < 0.85) {
                    cols[0] |= std::uint64_t{1} << c;
                    local[c] = colIds.size();
                    colIds.push_back(c);
                    leftWeight.push_back(weight[c]);
                }
            }
            for (std::size_t r = 0; r < 30; ++r) {
                std::vector<std::size_t> row;
                for (const std::size_t c : table.rows[r]) {
                    if (local[c] != SIZE_MAX) {
                        row.push_back(local[c]);
                    }
                }
                if (((keptRows >> r) & 1) && !row.empty() && pick(random) < 0.9) {
                    rows[0] |= std::uint64_t{1} << r;
                    left.push_back(row);
                    leftIds.push_back(r);
                }
            }
            ASSERT_TRUE(lp.Keep(rows, cols, work));
            const CPacking::EResult result = lp.Solve(count, 10000, work, UINT64_MAX);
            const Layout fresh = Lay(left);
            CPacking alone(fresh.start, fresh.entries, leftWeight, withCount, leftIds, colIds);
            const CPacking::EResult expected = alone.Solve(count, 10000, work, UINT64_MAX);
            ASSERT_NE(expected, CPacking::EResult::GaveUp);
            ASSERT_EQ(result, expected) << "round " << round << " step " << step;
            if (result == CPacking::EResult::Unbounded) {
                break;
            }
            // Only the kept rows' multipliers count.
            double kept = withCount ? -count * lp.Mu() : 0.0;
            const std::vector<double> u = lp.Multipliers();
            for (std::size_t i = 0; i < u.size(); ++i) {
                if ((rows[0] >> lp.RowIds()[i]) & 1) {
                    kept += u[i];
                }
            }
            EXPECT_NEAR(kept, Value(alone, count, withCount), 1e-6)
                << "round " << round << " step " << step;
        }
    }
}

}  // namespace
