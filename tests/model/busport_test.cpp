/*
 * Checks the packed four-level bus values first on their own and then as they pass from an output
 * port to a linked input port. The input takes its value from its driver at the time of the call,
 * so link, width and negation changes show at once. One-bit ports go through the same calls but
 * keep a plain level.
 */
#include <gtest/gtest.h>

#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/busvalue.h"
#include "sim/simulator.h"
#include "testcomponents.h"

namespace {

TEST(BusValue, BitLevelsRoundTripAndNegationKeepsUndefinedAndOpen) {
    CBusValue v;
    const int levels[] = {LEVEL_LOW, LEVEL_HIGH, LEVEL_UNDEFINED, LEVEL_OPEN};
    for (int bit = 0; bit < 8; ++bit) SetBitLevel(v, bit, levels[bit % 4]);
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(BitLevel(v, bit), levels[bit % 4]) << bit;
    const CBusValue inverted = InvertBus(v, 8);
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(BitLevel(inverted, bit), InvertLevel(levels[bit % 4])) << bit;
    EXPECT_EQ(InvertBus(inverted, 8), v);
    EXPECT_EQ(BusOfLevel(LEVEL_HIGH, 64).value, ~std::uint64_t{0});
    // The ninth bit of 0x1FF lies beyond width 8 and is dropped.
    EXPECT_EQ(BusOfBits(0x1FF, 8), (CBusValue{0xFF, 0, 0}));
}

TEST(BusPort, InputReadsItsDriverOpenWithoutOneAndUndefinedAcrossWidths) {
    CTestComponent c(nullptr, 0, 0);
    COutputPort* out = c.AddOutput(SIDE_RIGHT, 0);
    CInputPort* in = c.AddInput(SIDE_LEFT, 0);
    out->SetWidth(8);
    in->SetWidth(8);
    EXPECT_EQ(in->GetBus(), BusOfLevel(LEVEL_OPEN, 8));
    in->SetLink(out);
    EXPECT_EQ(in->GetBus(), BusOfLevel(LEVEL_UNDEFINED, 8));
    CSimulator sim;
    out->SendBus(&sim, BusOfBits(0xA5, 8), 1);
    EXPECT_EQ(in->GetBus(), BusOfBits(0xA5, 8));
    in->m_bNegated = true;
    // Negation is applied on reading: 10100101 becomes 01011010.
    EXPECT_EQ(in->GetBus(), BusOfBits(0x5A, 8));
    in->SetWidth(4);
    // The driver is still 8 wide, so no bit is passed on; negation is still set and leaves
    // undefined as it is.
    EXPECT_EQ(in->GetBus(), BusOfLevel(LEVEL_UNDEFINED, 4));
}

TEST(BusPort, OneBitPortsKeepTheirLevelPath) {
    CTestComponent c(nullptr, 0, 0);
    COutputPort* out = c.AddOutput(SIDE_RIGHT, 0);
    CSimulator sim;
    out->SendBus(&sim, BusOfLevel(LEVEL_HIGH, 1), 1);
    EXPECT_EQ(out->m_nLevel, LEVEL_HIGH);
    EXPECT_EQ(out->GetBus(), BusOfLevel(LEVEL_HIGH, 1));
    EXPECT_EQ(out->m_pBus, nullptr);
}

}  // namespace
