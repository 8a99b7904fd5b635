/*
 * Pins down the exact numbers CRandom draws, their range and the 32-bit wrap of its state.
 */
#include "sim/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Draw(CRandom& random, int n) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(random.Next());
    return values;
}

TEST(Random, SeedOneGivesTheFixedSequence) {
    // Built without a seed, so this also fixes the default seed as 1.
    CRandom random;
    EXPECT_EQ(Draw(random, 10),
              (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
}

TEST(Random, ReseedingRestartsTheSequenceAndResultsStayBelow32768) {
    CRandom random;
    random.Seed(1);
    const std::vector<int> first = Draw(random, 1000);
    random.Seed(1);
    EXPECT_EQ(Draw(random, 1000), first);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 0x7FFF);
    }
}

TEST(Random, StateWrapsAtThirtyTwoBits) {
    // 0xFFFFFFFF * 214013 + 2531011 wraps to 0x00235AC6.
    CRandom random(0xFFFFFFFFu);
    // The multiplier acts on -1 here: 2531011 - 214013 = 2316998 = 0x00235AC6, whose upper 16 bits
    // give 0x23.
    EXPECT_EQ(random.Next(), 0x23);
    EXPECT_EQ(random.GetState(), 0x00235AC6u);
}

}  // namespace
