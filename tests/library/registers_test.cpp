#include <gtest/gtest.h>

#include "library/librarycatalog.h"
#include "tests/library/fakelibraryio.h"

namespace {

enum { REG_D, REG_E, REG_CLOCK, REG_CLR };
enum { CNT_D, CNT_LD, CNT_E, CNT_CLOCK, CNT_CLR };
enum { CNT_Q, CNT_CO };

// One triggering edge, the clock at its resting level first.
void Edge(CFakeLibraryIo& io, std::size_t clock, bool falling) {
    io.SetLevel(clock, falling ? LEVEL_HIGH : LEVEL_LOW);
    io.Step();
    io.SetLevel(clock, falling ? LEVEL_LOW : LEVEL_HIGH);
    io.Step();
}

constexpr int O = LEVEL_OPEN;
constexpr int X = LEVEL_UNDEFINED;
constexpr int H = LEVEL_HIGH;
constexpr int L = LEVEL_LOW;

TEST(Register, TakesDOnTheEdgeWhileEnabledAndClearsAtOnce) {
    const struct {
        CBusValue d;
        int enable, clear;
        bool edge;
        CBusValue q;
    } steps[] = {
        {{0x5A, 0, 0}, O, O, true, {0x5A, 0, 0}},  // an open enable is on
        {{0x33, 0, 0}, L, L, true, {0x5A, 0, 0}},
        {{0x33, 0, 0}, H, L, false, {0x5A, 0, 0}},
        {{0x33, 0, 0}, H, L, true, {0x33, 0, 0}},
        {{0x0F, 0, 0}, X, L, true, {0x03, 0x3C, 0}},  // undefined where D and Q differ
        {{0xFF, 0, 0}, H, H, false, {0, 0, 0}},       // clear needs no edge
        {{0xFF, 0, 0}, H, H, true, {0, 0, 0}},        // and wins over it
        {{0xFF, 0, 0}, H, X, true, {0xFF, 0, 0}},
        {{0x01, 0x02, 0xF0}, H, L, true, {0x01, 0x02, 0}},  // open bits stored as 0
    };
    for (const bool falling : {false, true}) {
        CLibrarySettings settings;
        settings.width = 8;
        settings.fallingEdge = falling;
        CFakeLibraryIo io(*FindLibraryKind(LIB_REGISTER), settings);
        for (const auto& s : steps) {
            io.SetBus(REG_D, s.d);
            io.SetLevel(REG_E, s.enable);
            io.SetLevel(REG_CLR, s.clear);
            if (s.edge)
                Edge(io, REG_CLOCK, falling);
            else
                io.Step();
            ASSERT_EQ(io.Output(0), s.q) << "D " << s.d.value << " E " << s.enable;
        }
    }
}

// The counter as a few lines: the value it should show after each count.
struct CReferenceCounter {
    std::uint64_t max;
    bool down;
    std::uint64_t q = 0;
    void Count() { q = down ? (q == 0 ? max : q - 1) : (q >= max ? 0 : q + 1); }
    bool Carry() const { return q == (down ? 0 : max); }
};

TEST(Counter, WrapsAtTheMaximumBothWaysWithCarryOut) {
    const struct {
        int width;
        std::uint64_t maximum;
        bool down;
    } cases[] = {{4, 0, false}, {4, 0, true},  {4, 9, false},  {4, 9, true},
                 {1, 0, false}, {64, 0, true}, {8, 200, false}};
    for (const auto& c : cases) {
        CLibrarySettings settings;
        settings.width = c.width;
        settings.maximum = c.maximum;
        settings.countDown = c.down;
        CFakeLibraryIo io(*FindLibraryKind(LIB_COUNTER), settings);
        CReferenceCounter reference{c.maximum == 0 ? WidthMask(c.width) : c.maximum, c.down};
        io.SetLevel(CNT_CLOCK, L);
        io.Step();
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(io.Output(CNT_Q), BusOfBits(reference.q, c.width))
                << "width " << c.width << " max " << c.maximum << " down " << c.down;
            ASSERT_EQ(io.OutputLevel(CNT_CO), reference.Carry() ? H : L) << reference.q;
            io.Pulse(CNT_CLOCK);
            reference.Count();
        }
    }
}

TEST(Counter, LoadsEnablesAndClears) {
    // Width 4, maximum 9, counting up.
    const struct {
        std::uint64_t d;
        int load, enable, clear;
        bool edge;
        CBusValue q;
        int carry;
    } steps[] = {
        {7, L, O, O, true, {1, 0, 0}, L},   // open enable counts
        {7, H, L, L, true, {7, 0, 0}, L},   // load on the edge, whatever the enable
        {2, H, H, L, false, {7, 0, 0}, L},  // no edge, no load
        {9, H, H, L, true, {9, 0, 0}, H},   // at the maximum: carry
        {9, L, L, L, false, {9, 0, 0}, L},  // but only while enabled
        {9, L, X, L, false, {9, 0, 0}, X},     {9, L, H, L, true, {0, 0, 0}, L},  // wraps to 0
        {15, H, H, L, true, {15, 0, 0}, L},     // a value above the maximum loads ...
        {0, L, H, L, true, {0, 0, 0}, L},       // ... and counts on to 0
        {5, X, H, L, true, {1, 0b0100, 0}, L},  // load undefined: 5 or 1
        {0, L, H, H, false, {0, 0, 0}, L},      // clear at once
        {3, L, X, L, true, {0, 1, 0}, L},       // undefined enable: 0 or 1
    };
    CLibrarySettings settings;
    settings.width = 4;
    settings.maximum = 9;
    CFakeLibraryIo io(*FindLibraryKind(LIB_COUNTER), settings);
    int row = 0;
    for (const auto& s : steps) {
        io.SetValue(CNT_D, s.d);
        io.SetLevel(CNT_LD, s.load);
        io.SetLevel(CNT_E, s.enable);
        io.SetLevel(CNT_CLR, s.clear);
        if (s.edge)
            io.Pulse(CNT_CLOCK);
        else
            io.Step();
        ASSERT_EQ(io.Output(CNT_Q), s.q) << "row " << row;
        ASSERT_EQ(io.OutputLevel(CNT_CO), s.carry) << "row " << row;
        ++row;
    }
}

TEST(Counter, AnUndefinedValueCountsToUndefinedUntilCleared) {
    CLibrarySettings settings;
    settings.width = 4;
    CFakeLibraryIo io(*FindLibraryKind(LIB_COUNTER), settings);
    io.SetBus(CNT_D, CBusValue{0, 0b0001, 0});
    io.SetLevel(CNT_LD, H);
    io.Pulse(CNT_CLOCK);
    io.SetLevel(CNT_LD, L);
    io.Pulse(CNT_CLOCK);
    EXPECT_EQ(io.Output(CNT_Q), BusOfLevel(X, 4));
    EXPECT_EQ(io.OutputLevel(CNT_CO), X);
    io.SetLevel(CNT_CLR, H);
    io.Step();
    EXPECT_EQ(io.Output(CNT_Q), BusOfBits(0, 4));
    EXPECT_EQ(io.OutputLevel(CNT_CO), L);
}

}  // namespace
