#pragma once

#include <cstddef>
#include <vector>

#include "analysis/cube.h"

// A sum of products or a product of sums.
enum class EForm { Disjunctive, Conjunctive };

// A minimal form of one output. Disjunctive: each cube is a product term. Conjunctive: each cube
// is a block of zeros, and its clause is the sum of the opposite literals (a fixed 1 reads as
// the negated input). No cube at all is the constant 0 (disjunctive) or 1 (conjunctive); one
// cube without literals is the other constant.
struct CMinimalForm {
    EForm form = EForm::Disjunctive;
    std::vector<CCube> terms;
    // Found by the heuristic (or a search that outgrew its budget): sound, but not proved the
    // smallest.
    bool heuristic = false;

    std::size_t Literals() const;
    // The value the form gives for a minterm.
    bool Evaluate(std::uint32_t minterm) const;
};

// Minimises the outputs of a truth table given as values[minterm] of '0', '1' and 'x' (minterm
// bits as in CCube). Exact up to MAX_EXACT_INPUTS inputs: prime implicants and a cover with the
// fewest terms, then the fewest literals. Up to MAX_INPUTS a heuristic expands each uncovered
// minterm into a prime and drops redundant ones.
class CMinimizer {
public:
    static constexpr int MAX_EXACT_INPUTS = 12;
    static constexpr int MAX_INPUTS = 20;
    // Outputs beyond which shared terms are sought only between pairs of outputs.
    static constexpr std::size_t MAX_SHARED_SUBSETS_OUTPUTS = 8;

    static CMinimalForm Minimize(int inputs, const std::vector<char>& values, EForm form);
    // Every output at once, counting a term used by several outputs once: the fewest distinct
    // terms, then the fewest literals among them.
    static std::vector<CMinimalForm> MinimizeShared(int inputs,
                                                    const std::vector<std::vector<char>>& values,
                                                    EForm form);
    // The prime implicants of the ones with the don't-cares that cover at least one 1, in the
    // order of their patterns, 0 before 1 before free (up to MAX_EXACT_INPUTS inputs).
    static std::vector<CCube> PrimeImplicants(int inputs, const std::vector<char>& values);
    // The cheapest cover of the ones by `primes`, as indices into it; false in `optimal` when
    // the search gave up proving it.
    static std::vector<std::size_t> Cover(int inputs, const std::vector<char>& values,
                                          const std::vector<CCube>& primes, bool& optimal);
};
