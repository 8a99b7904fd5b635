#include "analysis/solutionsteps.h"

#include <gtest/gtest.h>

namespace {

// The carry of a full adder: ones at 3, 5, 6, 7.
const std::vector<char> kCarry = {'0', '0', '0', '1', '0', '1', '1', '1'};

TEST(SolutionSteps, TheCarryMergesIntoThreeEssentialPrimes) {
    const CSolutionSteps steps(3, kCarry);
    ASSERT_EQ(steps.Columns().size(), 2u);
    // First column: 3, 5, 6 with two ones, 7 with three; all merge.
    const auto& first = steps.Columns()[0];
    ASSERT_EQ(first.groups.size(), 2u);
    EXPECT_EQ(first.groups[0].size(), 3u);
    for (const auto& group : first.groups) {
        for (const auto& entry : group) {
            EXPECT_TRUE(entry.merged);
        }
    }
    ASSERT_EQ(steps.Primes().size(), 3u);
    EXPECT_EQ(steps.Ones(), (std::vector<std::uint32_t>{3, 5, 6, 7}));
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_TRUE(steps.IsEssential(p));
        EXPECT_TRUE(steps.IsChosen(p));
        EXPECT_TRUE(steps.Covers(p, 3));  // each covers 7
    }
    const std::string text = steps.ToText({"A", "B", "Ci"});
    EXPECT_NE(text.find("P1 = B&Ci"), std::string::npos) << text;
    EXPECT_NE(text.find("-11  (3,7)"), std::string::npos) << text;
    EXPECT_NE(text.find("wesentlich: P1, P2, P3"), std::string::npos) << text;
}

TEST(SolutionSteps, ACyclicFunctionHasNoEssentialPrimeButACheapestChoice) {
    // Ones at 0, 1, 2, 5, 6, 7 of three inputs: six primes of two minterms in a ring.
    const std::vector<char> ring = {'1', '1', '1', '0', '0', '1', '1', '1'};
    const CSolutionSteps steps(3, ring);
    ASSERT_EQ(steps.Primes().size(), 6u);
    std::size_t chosen = 0;
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_FALSE(steps.IsEssential(p));
        chosen += steps.IsChosen(p) ? 1 : 0;
    }
    EXPECT_EQ(chosen, 3u);
}

TEST(SolutionSteps, APrimeOfDontCaresOnlyIsShownButNotCharted) {
    // One at 0; don't-cares at 6 and 7 form a prime that covers no one.
    const std::vector<char> values = {'1', '0', '0', '0', '0', '0', 'x', 'x'};
    const CSolutionSteps steps(3, values);
    EXPECT_EQ(steps.Primes().size(), 1u);
    EXPECT_NE(steps.ToText({"A", "B", "C"}).find("nur Don't-Care"), std::string::npos);
}

}  // namespace
