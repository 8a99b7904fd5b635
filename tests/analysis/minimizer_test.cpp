/*
 * Tests the minimizer against random functions, against simple searches written here, and against
 * small cases worked out by hand. A function is a list of 1, 0 or don't-care, indexed by minterm.
 * Each result from a random function is first checked for soundness, and for small sizes its cost
 * is then compared as a pair of terms and literals, terms counting first. The searches here handle
 * sums of products alone, so a product of sums is compared through the complement of its function.
 */
#include "analysis/minimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "analysis/expression.h"

namespace {

// A random function: each minterm 1 with `ones`, don't-care with `any`, else 0.
std::vector<char> RandomFunction(std::mt19937& random, int inputs, double ones, double any) {
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    std::vector<char> values(std::size_t{1} << inputs);
    for (char& v : values) {
        const double p = pick(random);
        // One draw is split into bands: with 0.4 and 0.2, a value below 0.4 gives 1, from there up
        // to 0.6 a don't-care, and the rest 0.
        v = p < ones ? VALUE_HIGH : p < ones + any ? VALUE_ANY : VALUE_LOW;
    }
    return values;
}

// A cube may cover ones and don't-cares but not a single zero. All minterms are visited, so the
// cost doubles with each input.
bool Inside(int inputs, const CCube& cube, const std::vector<char>& values) {
    for (std::uint32_t m = 0; m < (1u << inputs); ++m) {
        if (cube.Contains(m) && values[m] == VALUE_LOW) {
            return false;
        }
    }
    return true;
}

// The form agrees with the table wherever the table cares, and every term lies inside the
// ones (or, for a product of sums, inside the zeros).
void ExpectSound(int inputs, const std::vector<char>& values, const CMinimalForm& form) {
    // The terms of a product of sums are cubes over the zeros, so ones and zeros change places
    // here while don't-cares stay.
    std::vector<char> target = values;
    if (form.form == EForm::Conjunctive) {
        for (char& v : target) {
            v = v == VALUE_HIGH ? VALUE_LOW : v == VALUE_LOW ? VALUE_HIGH : VALUE_ANY;
        }
    }
    for (const CCube& cube : form.terms) {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with its next checks.
        ASSERT_TRUE(Inside(inputs, cube, target));
    }
    for (std::uint32_t m = 0; m < (1u << inputs); ++m) {
        if (values[m] != VALUE_ANY) {
            // Evaluate gives the value of the function itself in both forms, so it is compared
            // with the untouched values and not with the swapped target.
            ASSERT_EQ(form.Evaluate(m), values[m] == VALUE_HIGH) << "minterm " << m;
        }
    }
}

// The cheapest (terms, literals) of any sum of products, by trying every set of prime
// implicants: the primes are found by brute force and every cover is enumerated.
std::pair<std::size_t, std::size_t> Exhaustive(int inputs, const std::vector<char>& values) {
    std::vector<CCube> primes;
    const std::uint32_t all = (1u << inputs) - 1;
    for (std::uint32_t mask = 0; mask <= all; ++mask) {
        for (std::uint32_t value = 0; value <= all; ++value) {
            // A value bit outside the mask would name the same cube a second time, so just values
            // within the mask are kept.
            if ((value & ~mask) != 0) {
                continue;
            }
            const CCube cube{mask, value};
            bool useful = false;
            for (std::uint32_t m = 0; m <= all; ++m) {
                // A cube that covers nothing but don't-cares helps no cover and is dropped.
                useful = useful || (cube.Contains(m) && values[m] == VALUE_HIGH);
            }
            if (!useful || !Inside(inputs, cube, values)) {
                continue;
            }
            bool prime = true;
            for (int j = 0; j < inputs; ++j) {
                const std::uint32_t bit = 1u << j;
                // Leaving out one literal doubles the cube. If the larger one still avoids the
                // zeros, this one is not prime. Trying single literals is enough, since any larger
                // cube around this one contains such a doubled cube.
                if ((mask & bit) != 0 && Inside(inputs, {mask & ~bit, value & ~bit}, values)) {
                    prime = false;
                }
            }
            if (prime) {
                primes.push_back(cube);
            }
        }
    }
    std::vector<std::uint32_t> ones;
    for (std::uint32_t m = 0; m <= all; ++m) {
        if (values[m] == VALUE_HIGH) {
            ones.push_back(m);
        }
    }
    std::pair<std::size_t, std::size_t> best{SIZE_MAX, SIZE_MAX};
    std::vector<CCube> chosen;
    // Every cover arises by choosing, for the first one not yet covered, each prime over it.
    std::function<void()> search = [&]() {
        const auto open = std::find_if(ones.begin(), ones.end(), [&](std::uint32_t m) {
            return std::none_of(chosen.begin(), chosen.end(),
                                [&](const CCube& c) { return c.Contains(m); });
        });
        if (open == ones.end()) {
            std::size_t literals = 0;
            for (const CCube& c : chosen) {
                literals += static_cast<std::size_t>(c.Literals());
            }
            // Pairs compare by their first member, so fewer terms win and literals decide between
            // equal counts.
            best = std::min(best, std::make_pair(chosen.size(), literals));
            return;
        }
        // At least one more term is needed here, so a cover from this point would have more terms
        // than the best. Covers with exactly as many terms are still reached, which lets the
        // literals decide among them.
        if (chosen.size() >= best.first) {
            return;
        }
        for (const CCube& prime : primes) {
            if (prime.Contains(*open)) {
                chosen.push_back(prime);
                search();
                chosen.pop_back();
            }
        }
    };
    search();
    return best;
}

TEST(Minimizer, EqualsAnExhaustiveSearchOnRandomFunctionsUpToFiveInputs) {
    // The seed is fixed, so a failing round can be run again with the same functions.
    std::mt19937 random(23);
    for (int inputs = 1; inputs <= 5; ++inputs) {
        for (int round = 0; round < 40; ++round) {
            const std::vector<char> values = RandomFunction(random, inputs, 0.4, 0.2);
            for (const EForm form : {EForm::Disjunctive, EForm::Conjunctive}) {
                const CMinimalForm result = CMinimizer::Minimize(inputs, values, form);
                ExpectSound(inputs, values, result);
                // The flag must be off, because the comparison below holds the result to the true
                // minimum.
                EXPECT_FALSE(result.heuristic);
                std::vector<char> target = values;
                // Exhaustive looks for covers of the ones. Swapping ones and zeros makes it cover
                // the zeros instead, and those cubes correspond to the sums of the product, with
                // equal counts of terms and literals.
                if (form == EForm::Conjunctive) {
                    for (char& v : target) {
                        v = v == VALUE_HIGH ? VALUE_LOW : v == VALUE_LOW ? VALUE_HIGH : v;
                    }
                }
                const auto best = Exhaustive(inputs, target);
                const auto got = std::make_pair(result.terms.size(), result.Literals());
                if (best.first == SIZE_MAX) {
                    EXPECT_EQ(got.first, 0u);
                } else {
                    // Just the costs are compared, since different covers can be equally cheap.
                    EXPECT_EQ(got, best) << "inputs " << inputs << " round " << round;
                }
            }
        }
    }
}

// The primes of the ones with the don't-cares, by trying every cube.
std::vector<CCube> BrutePrimes(int inputs, const std::vector<char>& values) {
    std::vector<CCube> primes;
    const std::uint32_t all = (1u << inputs) - 1;
    for (std::uint32_t mask = 0; mask <= all; ++mask) {
        // Subtracting 1 and masking steps through the subsets of the mask alone: for 101 the
        // values are 101, 100, 001 and 000. Over all masks that makes 3^n cubes instead of 4^n
        // pairs, 6561 instead of 65536 for eight inputs.
        for (std::uint32_t value = mask;; value = (value - 1) & mask) {
            const CCube cube{mask, value};
            bool useful = false;
            bool inside = true;
            for (std::uint32_t m = 0; m <= all && inside; ++m) {
                if (cube.Contains(m)) {
                    useful = useful || values[m] == VALUE_HIGH;
                    inside = values[m] != VALUE_LOW;
                }
            }
            bool prime = useful && inside;
            for (int j = 0; j < inputs && prime; ++j) {
                const std::uint32_t bit = 1u << j;
                prime = (mask & bit) == 0 || !Inside(inputs, {mask & ~bit, value & ~bit}, values);
            }
            if (prime) {
                primes.push_back(cube);
            }
            // The loop has to end here: 0 - 1 wraps to all ones, and masking would start the round
            // again at the full mask.
            if (value == 0) {
                break;
            }
        }
    }
    return primes;
}

// Whether some cover of the ones by primes is cheaper (fewer terms, or as many with fewer
// literals) than `limit`: a depth-first search on the open one with the fewest primes, pruned
// by open ones that share no prime (each needs a term of its own).
bool CheaperCoverExists(int inputs, const std::vector<char>& values,
                        std::pair<std::size_t, std::size_t> limit) {
    const std::vector<CCube> primes = BrutePrimes(inputs, values);
    std::vector<std::uint32_t> ones;
    for (std::uint32_t m = 0; m < values.size(); ++m) {
        if (values[m] == VALUE_HIGH) {
            ones.push_back(m);
        }
    }
    // The same relation is kept both ways: the primes over each one for branching, and the ones
    // under each prime for marking them covered.
    std::vector<std::vector<std::size_t>> over(ones.size());
    std::vector<std::vector<std::size_t>> covers(primes.size());
    for (std::size_t p = 0; p < primes.size(); ++p) {
        for (std::size_t o = 0; o < ones.size(); ++o) {
            if (primes[p].Contains(ones[o])) {
                over[o].push_back(p);
                covers[p].push_back(o);
            }
        }
    }
    // This counts the chosen primes over each one. A plain flag would not do, since taking back
    // one prime must leave a one covered that another still holds.
    std::vector<int> times(ones.size(), 0);
    std::vector<char> banned(primes.size(), 0);
    std::function<bool(std::size_t, std::size_t)> search = [&](std::size_t terms,
                                                               std::size_t literals) {
        std::size_t branch = SIZE_MAX;
        std::size_t fewest = SIZE_MAX;
        std::size_t apart = 0;
        std::vector<char> used(primes.size(), 0);
        for (std::size_t o = 0; o < ones.size(); ++o) {
            if (times[o] != 0) {
                continue;
            }
            std::size_t count = 0;
            bool shares = false;
            for (const std::size_t p : over[o]) {
                // Banned primes do not count as choices. If none is left over some one, the count
                // is 0, that one becomes the branch, and the loop below finds nothing to try.
                count += !banned[p];
                shares = shares || used[p];
            }
            if (count < fewest) {
                fewest = count;
                branch = o;
            }
            // A one joins the group when none of its primes lies over a one already in it. No
            // prime covers two of the group, so apart is a lower bound for the terms still needed.
            // Banned primes count as shared too, which can make the bound smaller but not wrong.
            if (!shares) {
                ++apart;
                for (const std::size_t p : over[o]) {
                    used[p] = 1;
                }
            }
        }
        if (branch == SIZE_MAX) {
            return std::make_pair(terms, literals) < limit;
        }
        // Equality has to go on, since a cover with as many terms may still have fewer literals.
        if (terms + apart > limit.first) {
            return false;
        }
        std::vector<std::size_t> tried;
        bool found = false;
        for (const std::size_t p : over[branch]) {
            const std::size_t cost = static_cast<std::size_t>(primes[p].Literals());
            // If this prime brings the terms up to the limit, the cover must be complete with it,
            // and it is cheaper just when its literals stay below the limit.
            if (banned[p] || terms + 1 > limit.first ||
                (terms + 1 == limit.first && literals + cost >= limit.second)) {
                continue;
            }
            for (const std::size_t o : covers[p]) {
                ++times[o];
            }
            found = search(terms + 1, literals + cost);
            for (const std::size_t o : covers[p]) {
                --times[o];
            }
            if (found) {
                break;
            }
            // The later branches cover this one without p.
            banned[p] = 1;
            // With primes p and q over the branch, p is tried first. If it fails, every cover with
            // p at this point is ruled out, so the search under q can do without it.
            tried.push_back(p);
        }
        // The bans hold just for this branch. Left in place, they would hide primes from the
        // caller's other choices, and a cheaper cover could be missed.
        for (const std::size_t p : tried) {
            banned[p] = 0;
        }
        return found;
    };
    return search(0, 0);
}

// Functions whose cover tables keep a cyclic core after the reductions, the kind the bounds and
// the branching must settle: nothing cheaper exists than what the minimizer proves smallest.
TEST(Minimizer, NoCheaperCoverThanTheExactOneOnHarderRandomFunctions) {
    std::mt19937 random(41);
    // Denser at 8 inputs makes the plain search here too slow, not the minimizer.
    struct Size {
        int inputs;
        double ones;
        int rounds;
    };
    for (const Size& size : {Size{7, 0.4, 24}, Size{8, 0.25, 8}}) {
        const int inputs = size.inputs;
        for (int round = 0; round < size.rounds; ++round) {
            const std::vector<char> values = RandomFunction(random, inputs, size.ones, 0.1);
            const CMinimalForm result = CMinimizer::Minimize(inputs, values, EForm::Disjunctive);
            ExpectSound(inputs, values, result);
            EXPECT_FALSE(result.heuristic);
            const auto got = std::make_pair(result.terms.size(), result.Literals());
            // The limit is the minimizer's own cost and the search looks for something strictly
            // below it. Together with the soundness check, finding nothing shows that the result
            // is a cheapest cover.
            EXPECT_FALSE(CheaperCoverExists(inputs, values, got))
                << "inputs " << inputs << " round " << round;
        }
    }
}

TEST(Minimizer, AgreesWithTheTableOnRandomFunctionsUpToTwelveInputs) {
    std::mt19937 random(5);
    // Soundness alone is checked here: the result is not compared with any other cover, so this
    // says nothing about its being the smallest.
    for (int inputs = 6; inputs <= 12; ++inputs) {
        const std::vector<char> values = RandomFunction(random, inputs, 0.15, 0.05);
        ExpectSound(inputs, values, CMinimizer::Minimize(inputs, values, EForm::Disjunctive));
        // The zeros of a sparse function are dense, whose cover search runs long; smaller
        // sizes show the product of sums as well.
        if (inputs <= 8) {
            ExpectSound(inputs, values, CMinimizer::Minimize(inputs, values, EForm::Conjunctive));
        }
    }
}

TEST(Minimizer, BeyondTwelveInputsTheHeuristicSaysSoAndStaysSound) {
    std::mt19937 random(13);
    for (const int inputs : {13, 16}) {
        const std::vector<char> values = RandomFunction(random, inputs, 0.2, 0.1);
        const CMinimalForm result = CMinimizer::Minimize(inputs, values, EForm::Disjunctive);
        // Past twelve inputs the result must carry the flag, and it is held to soundness but not
        // to a least cost.
        EXPECT_TRUE(result.heuristic);
        ExpectSound(inputs, values, result);
    }
    // A function with a short form is still found whole: the majority of three among 14.
    const int inputs = 14;
    std::vector<char> majority(std::size_t{1} << inputs);
    for (std::uint32_t m = 0; m < majority.size(); ++m) {
        // With 14 inputs the first is bit 13, so these are the first three and the other eleven
        // have no influence. The form wanted is the three pairs among them: three terms of two
        // literals, six in all, each term covering 4096 minterms.
        const int a = (m >> 13) & 1;
        const int b = (m >> 12) & 1;
        const int c = (m >> 11) & 1;
        majority[m] = a + b + c >= 2 ? VALUE_HIGH : VALUE_LOW;
    }
    const CMinimalForm result = CMinimizer::Minimize(inputs, majority, EForm::Disjunctive);
    EXPECT_EQ(result.terms.size(), 3u);
    EXPECT_EQ(result.Literals(), 6u);
}

TEST(Minimizer, ConstantsAndDontCares) {
    struct Case {
        std::vector<char> values;
        EForm form;
        std::string text;
    };
    // The values stand for 00, 01, 10 and 11. With don't-cares alone no term is needed, and an
    // empty sum reads 0 while an empty product reads 1. In 0x1x the don't-care at 11 is taken as
    // 1, which joins 10 and 11 to A, and the one at 01 is left as 0.
    const std::vector<Case> cases = {
        {{'0', '0', '0', '0'}, EForm::Disjunctive, "0"},
        {{'0', '0', '0', '0'}, EForm::Conjunctive, "0"},
        {{'1', 'x', '1', '1'}, EForm::Disjunctive, "1"},
        {{'1', 'x', '1', '1'}, EForm::Conjunctive, "1"},
        {{'x', 'x', 'x', 'x'}, EForm::Disjunctive, "0"},
        {{'x', 'x', 'x', 'x'}, EForm::Conjunctive, "1"},
        {{'0', 'x', '1', 'x'}, EForm::Disjunctive, "A"},
        {{'0', '1', '1', '1'}, EForm::Conjunctive, "A | B"},
        {{'0', '1', '1', '0'}, EForm::Disjunctive, "A&!B | !A&B"},
        {{'0', '1', '1', '0'}, EForm::Conjunctive, "(A | B) & (!A | !B)"},
    };
    for (const Case& c : cases) {
        const CMinimalForm form = CMinimizer::Minimize(2, c.values, c.form);
        EXPECT_EQ(CExpression::FromForm(form, 2).ToText({"A", "B"}), c.text)
            << std::string(c.values.begin(), c.values.end());
    }
}

TEST(Minimizer, SharedTermsCountOnceAcrossOutputs) {
    // X = A&!B | A&B&C and Y = !A&B | A&B&C: alone each takes two terms of two literals, four
    // in all; shared, A&B&C serves both and three terms remain.
    const std::vector<std::string> names = {"A", "B", "C"};
    std::vector<char> x(8, VALUE_LOW);
    std::vector<char> y(8, VALUE_LOW);
    for (const std::uint32_t m : {4u, 5u, 7u}) {
        x[m] = VALUE_HIGH;
    }
    for (const std::uint32_t m : {2u, 3u, 7u}) {
        y[m] = VALUE_HIGH;
    }
    const std::vector<CMinimalForm> shared =
        CMinimizer::MinimizeShared(3, {x, y}, EForm::Disjunctive);
    ASSERT_EQ(shared.size(), 2u);
    // The shared term has three literals where A&C would do for X alone. It is worth taking
    // because terms count first: three distinct terms here against four from separate forms.
    EXPECT_EQ(CExpression::FromForm(shared[0], 3).ToText(names), "A&B&C | A&!B");
    EXPECT_EQ(CExpression::FromForm(shared[1], 3).ToText(names), "A&B&C | !A&B");
    EXPECT_FALSE(shared[0].heuristic);
    EXPECT_EQ(
        CExpression::FromForm(CMinimizer::Minimize(3, x, EForm::Disjunctive), 3).ToText(names),
        "A&!B | A&C");
}

TEST(Minimizer, SharedFormsNeverTakeMoreDistinctTermsThanSeparateOnes) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        const int inputs = 4;
        const std::vector<std::vector<char>> outputs = {RandomFunction(random, inputs, 0.4, 0.1),
                                                        RandomFunction(random, inputs, 0.4, 0.1),
                                                        RandomFunction(random, inputs, 0.4, 0.1)};
        for (const EForm form : {EForm::Disjunctive, EForm::Conjunctive}) {
            const std::vector<CMinimalForm> shared =
                CMinimizer::MinimizeShared(inputs, outputs, form);
            // Both sets hold distinct cubes, so a term that the separate forms happen to have in
            // common also counts once there, and the comparison is even.
            std::set<CCube> together;
            std::set<CCube> apart;
            for (std::size_t o = 0; o < outputs.size(); ++o) {
                // Each shared form still has to be right for its own output, since a term taken
                // over from another must not cover one of its zeros, or ones in a product of sums.
                ExpectSound(inputs, outputs[o], shared[o]);
                together.insert(shared[o].terms.begin(), shared[o].terms.end());
                const CMinimalForm alone = CMinimizer::Minimize(inputs, outputs[o], form);
                apart.insert(alone.terms.begin(), alone.terms.end());
            }
            // The separate forms together are one possible shared solution, so sharing must not
            // end up with more.
            EXPECT_LE(together.size(), apart.size());
        }
    }
}

}  // namespace
