/*
 * Spells a cube out as one symbol per input or as its list of minterms.
 */
#include "analysis/cube.h"

std::vector<char> CCube::Pattern(int inputs) const {
    std::vector<char> pattern;
    for (int i = 0; i < inputs; ++i) {
        const std::uint32_t bit = 1u << (inputs - 1 - i);
        pattern.push_back((mask & bit) == 0 ? '-' : (value & bit) != 0 ? '1' : '0');
    }
    return pattern;
}

std::vector<std::uint32_t> CCube::Minterms(int inputs) const {
    const std::uint32_t all = (1u << inputs) - 1;
    const std::uint32_t free = ~mask & all;
    std::vector<std::uint32_t> minterms;
    // Counts through the free bits only: each subset of them, ascending.
    std::uint32_t sub = 0;
    // The test comes last so that a cube without free bits still yields its value.
    do {
        minterms.push_back(value | sub);
        // Borrows skip the fixed bits: with free 101 in binary, sub runs 0, 1, 4, 5, then 0 again.
        sub = (sub - free) & free;
    } while (sub != 0);
    return minterms;
}
