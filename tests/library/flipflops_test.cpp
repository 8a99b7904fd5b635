#include <gtest/gtest.h>

#include "library/librarycatalog.h"
#include "tests/library/fakelibraryio.h"

namespace {

// Inputs and outputs of the D flip-flop in layout order.
enum { D, CLOCK, SET, RESET };
enum { Q, NOT_Q };

TEST(DFlipFlop, TakesDOnTheChosenEdgeAndSetResetActAtOnce) {
    for (const bool falling : {false, true}) {
        CLibrarySettings settings;
        settings.width = 4;
        settings.fallingEdge = falling;
        CFakeLibraryIo io(*FindLibraryKind(LIB_D_FLIPFLOP), settings);
        io.SetLevel(CLOCK, falling ? LEVEL_HIGH : LEVEL_LOW);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u);
        EXPECT_EQ(io.OutputBits(NOT_Q), 0xFu);
        io.SetValue(D, 0xA);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u) << "no edge yet";
        io.SetLevel(CLOCK, falling ? LEVEL_LOW : LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xAu);
        EXPECT_EQ(io.OutputBits(NOT_Q), 0x5u);
        // The other edge changes nothing.
        io.SetValue(D, 0x3);
        io.SetLevel(CLOCK, falling ? LEVEL_HIGH : LEVEL_LOW);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xAu);
        io.SetLevel(RESET, LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u);
        io.SetLevel(SET, LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u) << "reset wins over set";
        io.SetLevel(RESET, LEVEL_LOW);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xFu);
    }
}

TEST(DFlipFlop, UndefinedDataBitsStayUndefinedAndAClockThroughUndefinedIsNoEdge) {
    CLibrarySettings settings;
    settings.width = 2;
    CFakeLibraryIo io(*FindLibraryKind(LIB_D_FLIPFLOP), settings);
    io.SetLevel(CLOCK, LEVEL_LOW);
    io.Step();
    io.SetBus(D, CBusValue{0b01, 0b10, 0});
    io.SetLevel(CLOCK, LEVEL_UNDEFINED);
    io.Step();
    io.SetLevel(CLOCK, LEVEL_HIGH);
    io.Step();
    EXPECT_EQ(io.Output(Q), (CBusValue{0, 0, 0}));
    io.SetLevel(CLOCK, LEVEL_LOW);
    io.Step();
    io.SetLevel(CLOCK, LEVEL_HIGH);
    io.Step();
    EXPECT_EQ(io.Output(Q), (CBusValue{0b01, 0b10, 0}));
    EXPECT_EQ(io.Output(NOT_Q), (CBusValue{0b00, 0b10, 0}));
}

}  // namespace
