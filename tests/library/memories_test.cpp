#include "library/memories.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/library/fakelibraryio.h"

namespace {

enum { ROM_A, ROM_OE };
enum { RAM_A, RAM_DI, RAM_WE, RAM_CLOCK };

const CBusValue UNDEFINED_BYTE = BusOfLevel(LEVEL_UNDEFINED, 8);

TEST(Rom, ReadsTheWordAtTheAddressWhileEnabled) {
    struct Case {
        CBusValue address;
        int enable;
        CBusValue data;
    };
    const Case cases[] = {
        {BusOfBits(0, 4), LEVEL_OPEN, BusOfBits(0x12, 8)},  // an open OE is on
        {BusOfBits(2, 4), LEVEL_HIGH, BusOfBits(0xFF, 8)},
        {BusOfBits(3, 4), LEVEL_HIGH, BusOfBits(0, 8)},   // past the words given: 0
        {BusOfBits(15, 4), LEVEL_HIGH, BusOfBits(0, 8)},  // the last address
        {BusOfBits(1, 4), LEVEL_LOW, BusOfLevel(LEVEL_OPEN, 8)},
        {BusOfBits(1, 4), LEVEL_UNDEFINED, UNDEFINED_BYTE},
        {CBusValue{1, 0b0100, 0}, LEVEL_HIGH, UNDEFINED_BYTE},
        {BusOfLevel(LEVEL_OPEN, 4), LEVEL_HIGH, UNDEFINED_BYTE},
    };
    CLibrarySettings settings;
    settings.width = 8;
    CFakeLibraryIo io(*FindLibraryKind(LIB_ROM), settings);
    io.State().memory = {0x12, 0x34, 0xFF};
    for (const Case& c : cases) {
        io.SetBus(ROM_A, c.address);
        io.SetLevel(ROM_OE, c.enable);
        io.Step();
        EXPECT_EQ(io.Output(0), c.data) << "address " << c.address.value << " enable " << c.enable;
    }
}

// The RAM against a map: random inputs, one change per step.
TEST(Ram, WritesOnTheEdgeWithWriteEnableAndReadsAtOnce) {
    for (const bool falling : {false, true}) {
        CLibrarySettings settings;
        settings.width = 8;
        settings.addressBits = 3;
        settings.fallingEdge = falling;
        CFakeLibraryIo io(*FindLibraryKind(LIB_RAM), settings);
        const std::uint64_t* room = io.State().memory.data();
        std::map<std::uint64_t, std::uint64_t> reference;
        int lastClock = LEVEL_LOW;
        const int active = falling ? LEVEL_LOW : LEVEL_HIGH;
        std::mt19937 random(falling ? 3 : 4);
        io.SetLevel(RAM_CLOCK, LEVEL_LOW);
        io.SetValue(RAM_A, 0);
        io.SetLevel(RAM_WE, LEVEL_LOW);
        for (int step = 0; step < 2000; ++step) {
            const int levels[] = {LEVEL_LOW, LEVEL_HIGH, LEVEL_HIGH, LEVEL_UNDEFINED};
            switch (random() % 4) {
                case 0:
                    io.SetBus(RAM_A,
                              random() % 8 == 0 ? CBusValue{0, 1, 0} : BusOfBits(random() % 8, 3));
                    break;
                case 1:
                    io.SetValue(RAM_DI, random() % 256);
                    break;
                case 2:
                    io.SetLevel(RAM_WE, levels[random() % 4]);
                    break;
                default:
                    io.SetLevel(RAM_CLOCK, levels[random() % 4]);
            }
            io.Step();
            const CBusValue a = io.Input(RAM_A);
            const bool known = a.undefined == 0 && a.open == 0;
            const int clock = io.Level(RAM_CLOCK);
            if (lastClock == InvertLevel(active) && clock == active &&
                io.Level(RAM_WE) == LEVEL_HIGH && known)
                reference[a.value] = io.Input(RAM_DI).value;
            lastClock = clock;
            const CBusValue expected =
                known ? BusOfBits(reference.count(a.value) ? reference[a.value] : 0, 8)
                      : UNDEFINED_BYTE;
            ASSERT_EQ(io.Output(0), expected) << "step " << step << " falling " << falling;
        }
        EXPECT_GT(reference.size(), 4u) << "the run wrote something";
        EXPECT_EQ(io.State().memory.data(), room) << "a small RAM has its room from the start";
    }
}

TEST(Ram, UnknownAddressWritesNothingAndUnknownDataBitsAreStoredAsZero) {
    CLibrarySettings settings;
    settings.width = 4;
    settings.addressBits = 2;
    CFakeLibraryIo io(*FindLibraryKind(LIB_RAM), settings);
    io.State().memory = {1, 2, 3, 4};
    io.SetLevel(RAM_WE, LEVEL_HIGH);
    io.SetValue(RAM_DI, 0xF);
    io.SetBus(RAM_A, CBusValue{0, 0b10, 0});
    io.SetLevel(RAM_CLOCK, LEVEL_LOW);
    io.Step();
    io.Pulse(RAM_CLOCK);
    EXPECT_EQ(io.State().memory, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    io.SetValue(RAM_A, 2);
    io.SetBus(RAM_DI, CBusValue{0b1001, 0b0001, 0b1000});
    io.Pulse(RAM_CLOCK);
    EXPECT_EQ(io.State().memory, (std::vector<std::uint64_t>{1, 2, 0, 4}));
}

TEST(MemoryWords, StoreGrowsOnlyForWordsOtherThanZeroAndFitCutsToTheSettings) {
    std::vector<std::uint64_t> memory;
    StoreMemoryWord(memory, 1u << 23, 0);
    EXPECT_TRUE(memory.empty());
    StoreMemoryWord(memory, 3, 7);
    EXPECT_EQ(memory, (std::vector<std::uint64_t>{0, 0, 0, 7}));
    EXPECT_EQ(MemoryWord(memory, 3), 7u);
    EXPECT_EQ(MemoryWord(memory, 1u << 23), 0u);

    CLibrarySettings settings;
    settings.addressBits = 2;
    settings.width = 4;
    memory = {0x1F, 0x20, 3, 0, 9};
    FitMemoryWords(settings, memory);
    EXPECT_EQ(memory, (std::vector<std::uint64_t>{0xF, 0, 3}));
}

}  // namespace
