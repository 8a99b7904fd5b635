/*
 * Finds small two-level forms of functions given as columns of ones, zeros and don't-cares. Up to
 * MAX_EXACT_INPUTS, DensePrimes lists the prime cubes and an exact cover picks a cheap set that
 * contains each one of the function; beyond that, Heuristic grows and prunes cubes directly. The
 * conjunctive form takes the same path on the complemented column, so its terms are blocks of
 * zeros. MinimizeShared poses one cover problem over all outputs and then picks terms for each
 * output from the solution. The flag `heuristic` marks results that are not proven minimal.
 */
#include "analysis/minimizer.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "analysis/exactcover.h"

namespace {

// Swaps ones and zeros but leaves don't-cares alone, so they stay free for either form.
std::vector<char> Complement(const std::vector<char>& values) {
    std::vector<char> out(values);
    for (char& v : out) {
        v = v == VALUE_HIGH ? VALUE_LOW : v == VALUE_LOW ? VALUE_HIGH : VALUE_ANY;
    }
    return out;
}

// The primes of the cubes whose minterms all satisfy `allowed`, each containing some minterm
// of `wanted`. Every cube is a ternary number (digit 2 for a free input) and is an implicant
// when both halves along its lowest free input are, so one pass in ascending order settles all.
std::vector<CCube> DensePrimes(int inputs, const std::vector<char>& allowed,
                               const std::vector<char>& wanted) {
    // Digit j of a cube's number t belongs to minterm bit j and has the weight 3^j. Both tables
    // hold 3^inputs entries, which is why MinimizeOnes and MinimizeShared come here for small
    // input counts only.
    std::vector<std::size_t> pow3(static_cast<std::size_t>(inputs) + 1, 1);
    for (int j = 1; j <= inputs; ++j) {
        pow3[j] = pow3[j - 1] * 3;
    }
    const std::size_t total = pow3[inputs];
    std::vector<std::uint8_t> implicant(total);
    std::vector<std::uint8_t> useful(total);
    std::vector<int> digit(inputs, 0);
    for (std::size_t t = 0; t < total; ++t) {
        int free = -1;
        std::uint32_t minterm = 0;
        for (int j = 0; j < inputs; ++j) {
            if (digit[j] == 2 && free < 0) {
                free = j;
            }
            minterm |= static_cast<std::uint32_t>(digit[j] & 1) << j;
        }
        if (free < 0) {
            implicant[t] = allowed[minterm] != 0;
            useful[t] = wanted[minterm] != 0;
        } else {
            // Replacing the free digit 2 by 0 or by 1 gives smaller numbers, so both halves are
            // already settled. With two inputs, t = 5 has bit 1 set and bit 0 free; its halves are
            // 3 (minterm 2) and 4 (minterm 3).
            const std::size_t low = t - 2 * pow3[free];
            const std::size_t high = t - pow3[free];
            implicant[t] = implicant[low] && implicant[high];
            useful[t] = useful[low] || useful[high];
        }
        // Counts the digits up along with t: a digit that reaches 3 returns to 0 and carries into
        // the next.
        for (int j = 0; j < inputs && ++digit[j] == 3; ++j) {
            digit[j] = 0;
        }
    }
    std::vector<CCube> primes;
    std::fill(digit.begin(), digit.end(), 0);
    for (std::size_t t = 0; t < total; ++t) {
        if (implicant[t] && useful[t]) {
            bool prime = true;
            CCube cube;
            for (int j = 0; j < inputs && prime; ++j) {
                if (digit[j] == 2) {
                    continue;
                }
                cube.mask |= 1u << j;
                cube.value |= static_cast<std::uint32_t>(digit[j]) << j;
                // Adding 2 - digit times the weight turns a fixed digit into a free one, so 4
                // becomes 5 when bit 0 is freed. Testing one input at a time is enough: a larger
                // implicant around this cube would also contain an implicant with just one more
                // input free.
                prime = !implicant[t + static_cast<std::size_t>(2 - digit[j]) * pow3[j]];
            }
            if (prime) {
                primes.push_back(cube);
            }
        }
        for (int j = 0; j < inputs && ++digit[j] == 3; ++j) {
            digit[j] = 0;
        }
    }
    return primes;
}

// Gives flags of 0 and 1, because DensePrimes tests for non-zero and the character '0' would pass
// that test.
std::vector<char> Ones(const std::vector<char>& values) {
    std::vector<char> out(values.size());
    for (std::size_t m = 0; m < values.size(); ++m) {
        out[m] = values[m] == VALUE_HIGH;
    }
    return out;
}
std::vector<char> NotZero(const std::vector<char>& values) {
    std::vector<char> out(values.size());
    for (std::size_t m = 0; m < values.size(); ++m) {
        out[m] = values[m] != VALUE_LOW;
    }
    return out;
}

// Whether every minterm of the cube is allowed; walks only the free inputs.
bool Allowed(int inputs, const CCube& cube, const std::vector<char>& values) {
    // Subtracting `free` and masking steps through the subsets of the free bits in ascending order
    // and returns to 0 after the last. For free bits 101 the steps are 0, 1, 4 and 5. With no free
    // bit the body runs once, for the cube's single minterm.
    const std::uint32_t free = ~cube.mask & ((1u << inputs) - 1);
    std::uint32_t sub = 0;
    do {
        if (values[cube.value | sub] == VALUE_LOW) {
            return false;
        }
        sub = (sub - free) & free;
    } while (sub != 0);
    return true;
}

// Counts ones that no earlier term covers; don't-cares add nothing. An empty `covered` table of
// zeros makes it count all ones of the cube.
std::size_t CountUncovered(int inputs, const CCube& cube, const std::vector<char>& values,
                           const std::vector<std::uint8_t>& covered) {
    const std::uint32_t free = ~cube.mask & ((1u << inputs) - 1);
    std::size_t count = 0;
    std::uint32_t sub = 0;
    do {
        const std::uint32_t m = cube.value | sub;
        count += values[m] == VALUE_HIGH && !covered[m];
        sub = (sub - free) & free;
    } while (sub != 0);
    return count;
}

// Expands each uncovered one into a prime, freeing at each step the input whose other half
// brings the most uncovered ones, then drops terms whose ones the others cover.
std::vector<CCube> Heuristic(int inputs, const std::vector<char>& values) {
    const std::uint32_t count = 1u << inputs;
    std::vector<std::uint8_t> covered(count);
    std::vector<CCube> terms;
    for (std::uint32_t m = 0; m < count; ++m) {
        if (values[m] != VALUE_HIGH || covered[m]) {
            continue;
        }
        CCube cube = CCube::Minterm(inputs, m);
        while (true) {
            int best = -1;
            std::size_t bestGain = 0;
            for (int j = 0; j < inputs; ++j) {
                const std::uint32_t bit = 1u << j;
                if ((cube.mask & bit) == 0) {
                    continue;
                }
                // The cube itself already lies within the allowed minterms, so freeing an input
                // needs a check of just the mirrored half.
                const CCube half{cube.mask, cube.value ^ bit};
                if (!Allowed(inputs, half, values)) {
                    continue;
                }
                const std::size_t gain = CountUncovered(inputs, half, values, covered);
                // The first possible input is taken even with a gain of 0, since each freed input
                // saves a literal; the cube is prime when none is left. On equal gains the lowest
                // bit wins.
                if (best < 0 || gain > bestGain) {
                    best = j;
                    bestGain = gain;
                }
            }
            if (best < 0) {
                break;
            }
            cube.mask &= ~(1u << best);
            // Clears the freed bit in the value as well. Allowed and CountUncovered combine the
            // value with the free bits and rely on it having no bits outside the mask.
            cube.value &= cube.mask;
        }
        for (const std::uint32_t in : cube.Minterms(inputs)) {
            covered[in] = 1;
        }
        terms.push_back(cube);
    }
    // How many remaining terms contain each minterm. A one with a count of 1 depends on its only
    // term.
    std::vector<std::uint32_t> times(count);
    for (const CCube& cube : terms) {
        for (const std::uint32_t in : cube.Minterms(inputs)) {
            ++times[in];
        }
    }
    std::vector<std::size_t> order(terms.size());
    std::iota(order.begin(), order.end(), 0);
    // Terms with the most literals are tried first, since dropping them saves the most.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return terms[a].Literals() > terms[b].Literals();
    });
    std::vector<std::uint8_t> keep(terms.size(), 1);
    for (const std::size_t i : order) {
        const std::vector<std::uint32_t> minterms = terms[i].Minterms(inputs);
        const bool redundant = std::all_of(minterms.begin(), minterms.end(), [&](std::uint32_t in) {
            return values[in] != VALUE_HIGH || times[in] > 1;
        });
        if (redundant) {
            keep[i] = 0;
            // The counts go down at once, so that of two terms covering the same ones the second
            // is kept.
            for (const std::uint32_t in : minterms) {
                --times[in];
            }
        }
    }
    std::vector<CCube> kept;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (keep[i]) {
            kept.push_back(terms[i]);
        }
    }
    return kept;
}

// The cubes ordered by a number that ranks each input, first input highest, with `rank` of
// its fixed 1, its fixed 0 and its freedom; computed once per cube.
void SortByRank(int inputs, std::vector<CCube>& cubes, const int (&rank)[3]) {
    std::vector<std::pair<std::uint64_t, CCube>> keyed;
    keyed.reserve(cubes.size());
    for (const CCube& c : cubes) {
        std::uint64_t key = 0;
        for (int i = 0; i < inputs; ++i) {
            const std::uint32_t bit = 1u << (inputs - 1 - i);
            const int kind = (c.mask & bit) == 0 ? 2 : (c.value & bit) != 0 ? 0 : 1;
            // Reads the ranks as base-3 digits. With two inputs and the ranks 0, 1, 2, the cube
            // A&B gets 0, A&!B gets 1, A alone 2 and B alone 6. Up to 40 such digits fit into 64
            // bits.
            key = key * 3 + static_cast<std::uint64_t>(rank[kind]);
        }
        keyed.emplace_back(key, c);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        cubes[i] = keyed[i].second;
    }
}

void SortTerms(int inputs, EForm form, std::vector<CCube>& terms) {
    // In reading order: a plain literal before a negated one before none, first input first.
    // A clause's plain literal stands for a 0 of its block.
    if (form == EForm::Disjunctive) {
        SortByRank(inputs, terms, {0, 1, 2});
    } else {
        SortByRank(inputs, terms, {1, 0, 2});
    }
}

// Expects `values` already complemented for the conjunctive form; `form` itself just labels the
// result and chooses the order of its terms.
CMinimalForm MinimizeOnes(int inputs, const std::vector<char>& values, EForm form) {
    CMinimalForm result;
    result.form = form;
    if (inputs > CMinimizer::MAX_EXACT_INPUTS) {
        result.terms = Heuristic(inputs, values);
        result.heuristic = true;
    } else {
        const std::vector<CCube> primes = CMinimizer::PrimeImplicants(inputs, values);
        bool optimal = true;
        for (const std::size_t i : CMinimizer::Cover(inputs, values, primes, optimal)) {
            result.terms.push_back(primes[i]);
        }
        result.heuristic = !optimal;
    }
    SortTerms(inputs, form, result.terms);
    return result;
}

}  // namespace

std::size_t CMinimalForm::Literals() const {
    std::size_t count = 0;
    for (const CCube& cube : terms) {
        count += static_cast<std::size_t>(cube.Literals());
    }
    return count;
}

// Conjunctive terms are blocks of zeros, so lying in one of them makes the value 0. Without terms
// the result is 0 for a sum and 1 for clauses, as in CExpression::FromForm.
bool CMinimalForm::Evaluate(std::uint32_t minterm) const {
    const bool inside = std::any_of(terms.begin(), terms.end(),
                                    [&](const CCube& c) { return c.Contains(minterm); });
    return form == EForm::Disjunctive ? inside : !inside;
}

std::vector<CCube> CMinimizer::PrimeImplicants(int inputs, const std::vector<char>& values) {
    std::vector<CCube> primes = DensePrimes(inputs, NotZero(values), Ones(values));
    // In the order of their patterns, a fixed 0 before a fixed 1 before a free input.
    SortByRank(inputs, primes, {1, 0, 2});
    return primes;
}

// Poses the choice as a cover problem: a row per one of the function, listing the primes that
// contain it. Don't-cares get no row, as nothing has to cover them. The numbers returned are
// positions in `primes`, which must therefore keep its order while they are used.
std::vector<std::size_t> CMinimizer::Cover(int inputs, const std::vector<char>& values,
                                           const std::vector<CCube>& primes, bool& optimal) {
    std::vector<std::vector<std::size_t>> rows;
    for (std::uint32_t m = 0; m < (1u << inputs); ++m) {
        if (values[m] != VALUE_HIGH) {
            continue;
        }
        std::vector<std::size_t>& row = rows.emplace_back();
        for (std::size_t p = 0; p < primes.size(); ++p) {
            if (primes[p].Contains(m)) {
                row.push_back(p);
            }
        }
    }
    std::vector<std::int64_t> cost;
    // A prime costs its number of literals, so larger cubes are cheaper. A cube without fixed
    // inputs costs 0.
    for (const CCube& prime : primes) {
        cost.push_back(prime.Literals());
    }
    CExactCover cover(primes.size(), rows, cost);
    std::vector<std::size_t> chosen;
    cover.Solve(chosen);
    optimal = cover.IsOptimal();
    return chosen;
}

// A product of clauses for the function is a sum of products for its complement read with the
// literals negated, so one routine serves both forms.
CMinimalForm CMinimizer::Minimize(int inputs, const std::vector<char>& values, EForm form) {
    return MinimizeOnes(inputs, form == EForm::Disjunctive ? values : Complement(values), form);
}

std::vector<CMinimalForm> CMinimizer::MinimizeShared(int inputs,
                                                     const std::vector<std::vector<char>>& table,
                                                     EForm form) {
    std::vector<std::vector<char>> values;
    for (const std::vector<char>& output : table) {
        values.push_back(form == EForm::Disjunctive ? output : Complement(output));
    }
    const std::size_t outputs = values.size();
    std::vector<CMinimalForm> result(outputs);
    for (CMinimalForm& f : result) {
        f.form = form;
    }
    if (inputs > MAX_EXACT_INPUTS || outputs < 2) {
        // Alone, or beyond the exact range: each output by itself; equal terms are shared
        // where they happen to appear.
        for (std::size_t o = 0; o < outputs; ++o) {
            result[o] = MinimizeOnes(inputs, values[o], form);
            // With several outputs no search for shared terms took place, so even exact single
            // forms are not proven minimal together.
            result[o].heuristic = result[o].heuristic || outputs > 1;
        }
        return result;
    }
    // The candidates are the primes of the products of every group of outputs: a term shared
    // by a group must lie inside each of them.
    std::vector<std::vector<std::size_t>> groups;
    // The number of groups is 2^outputs - 1, for example 7 for three outputs, so all of them are
    // tried up to a limit. Above it, single outputs and pairs have to do.
    const bool allGroups = outputs <= MAX_SHARED_SUBSETS_OUTPUTS;
    if (allGroups) {
        for (std::size_t set = 1; set < (std::size_t{1} << outputs); ++set) {
            std::vector<std::size_t>& group = groups.emplace_back();
            for (std::size_t o = 0; o < outputs; ++o) {
                if ((set >> o) & 1) {
                    group.push_back(o);
                }
            }
        }
    } else {
        for (std::size_t a = 0; a < outputs; ++a) {
            groups.push_back({a});
            for (std::size_t b = a + 1; b < outputs; ++b) {
                groups.push_back({a, b});
            }
        }
    }
    const std::size_t count = std::size_t{1} << inputs;
    std::set<CCube> seen;
    std::vector<CCube> candidates;
    for (const std::vector<std::size_t>& group : groups) {
        // `allowed` keeps the minterms where no output of the group is 0, and `wanted` those where
        // at least one is 1. A minterm that is 1 in one output and x in another passes both.
        std::vector<char> allowed(count, 1);
        std::vector<char> wanted(count, 0);
        for (const std::size_t o : group) {
            for (std::size_t m = 0; m < count; ++m) {
                allowed[m] = allowed[m] && values[o][m] != VALUE_LOW;
                wanted[m] = wanted[m] || values[o][m] == VALUE_HIGH;
            }
        }
        for (const CCube& cube : DensePrimes(inputs, allowed, wanted)) {
            // The same cube can be a prime of several groups. Entering it once gives the cover
            // problem a single column for it.
            if (seen.insert(cube).second) {
                candidates.push_back(cube);
            }
        }
    }
    // A row per one of every output; a candidate covers it when it lies inside that output.
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t o = 0; o < outputs; ++o) {
        std::vector<std::size_t> inside;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            // Tested against each output, not just the group that produced the candidate, because
            // a cube may also fit outputs outside that group.
            if (Allowed(inputs, candidates[c], values[o])) {
                inside.push_back(c);
            }
        }
        for (std::uint32_t m = 0; m < count; ++m) {
            if (values[o][m] != VALUE_HIGH) {
                continue;
            }
            // No row stays empty: each output also forms a group of its own, and the primes of
            // that group contain all its ones.
            std::vector<std::size_t>& row = rows.emplace_back();
            for (const std::size_t c : inside) {
                if (candidates[c].Contains(m)) {
                    row.push_back(c);
                }
            }
        }
    }
    std::vector<std::int64_t> cost;
    // The literals are charged once per candidate however many outputs use it, and this is what
    // makes sharing pay.
    for (const CCube& cube : candidates) {
        cost.push_back(cube.Literals());
    }
    CExactCover cover(candidates.size(), rows, cost);
    std::vector<std::size_t> chosen;
    cover.Solve(chosen);
    // With pairs only, terms shared by three or more outputs may be missing from the candidates,
    // so even an optimal cover of them proves nothing.
    const bool heuristic = !cover.IsOptimal() || !allGroups;
    // Each output takes the fewest of the chosen terms that cover its ones.
    for (std::size_t o = 0; o < outputs; ++o) {
        std::vector<CCube> usable;
        for (const std::size_t c : chosen) {
            // Keeps the chosen terms that fit this output and contain at least one of its ones; a
            // term that meets only its don't-cares is left out. The table of zeros is passed so
            // that all ones count.
            if (Allowed(inputs, candidates[c], values[o]) &&
                CountUncovered(inputs, candidates[c], values[o], std::vector<std::uint8_t>(count)) >
                    0) {
                usable.push_back(candidates[c]);
            }
        }
        // The chosen terms cover the ones of this output, but some may be there for the sake of
        // other outputs. A second, smaller cover drops those this output can do without.
        bool optimal = true;
        for (const std::size_t i : Cover(inputs, values[o], usable, optimal)) {
            result[o].terms.push_back(usable[i]);
        }
        result[o].heuristic = heuristic || !optimal;
        SortTerms(inputs, form, result[o].terms);
    }
    return result;
}
