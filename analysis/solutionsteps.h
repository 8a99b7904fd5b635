#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/cube.h"

// How the minimal sum of products of one output is found, as a teacher writes it on the
// board: the tabular method's columns (implicants with 0, 1, 2 … free inputs, grouped by their
// number of ones, each marked when it merged into a larger one), the prime implicants, and the
// cover chart with the essential primes and the chosen cover. Up to MAX_INPUTS inputs.
class CSolutionSteps {
public:
    static constexpr int MAX_INPUTS = 6;

    struct Entry {
        CCube cube;
        std::vector<std::uint32_t> minterms;
        // Merged with a neighbour into an implicant of the next column: not prime.
        bool merged = false;
        // Its number among the primes (from 1), 0 when it is none.
        std::size_t prime = 0;
    };
    // One column of the tabular method: its groups by the number of ones.
    struct Column {
        int freeInputs = 0;
        std::vector<std::vector<Entry>> groups;
    };

    CSolutionSteps(int inputs, const std::vector<char>& values);

    int Inputs() const { return m_nInputs; }
    const std::vector<Column>& Columns() const { return m_columns; }
    // The primes that cover a one, in the order they were found; the chart's rows.
    const std::vector<CCube>& Primes() const { return m_primes; }
    // The ones, the chart's columns.
    const std::vector<std::uint32_t>& Ones() const { return m_ones; }
    bool Covers(std::size_t prime, std::size_t one) const;
    bool IsEssential(std::size_t prime) const { return m_essential[prime]; }
    bool IsChosen(std::size_t prime) const { return m_chosen[prime]; }

    // The whole way as text in a fixed-width face, with German headings.
    std::string ToText(const std::vector<std::string>& names) const;

private:
    int m_nInputs;
    std::vector<Column> m_columns;
    std::vector<CCube> m_primes;
    std::vector<std::uint32_t> m_ones;
    std::vector<bool> m_essential;
    std::vector<bool> m_chosen;
};
