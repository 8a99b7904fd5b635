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

namespace {

// One triggering edge: the clock goes to its resting level first (the other edge, which must
// change nothing), then makes the chosen edge.
void Edge(CFakeLibraryIo& io, std::size_t clock, bool falling) {
    io.SetLevel(clock, falling ? LEVEL_HIGH : LEVEL_LOW);
    io.Step();
    io.SetLevel(clock, falling ? LEVEL_LOW : LEVEL_HIGH);
    io.Step();
}

CFakeLibraryIo MakeIo(int kind, int width, bool falling = false) {
    CLibrarySettings settings;
    settings.width = width;
    settings.fallingEdge = falling;
    return CFakeLibraryIo(*FindLibraryKind(kind), settings);
}

std::size_t InputNamed(const CFakeLibraryIo& io, const std::string& name) {
    std::size_t input = 0;
    for (const CLibraryPin& port : io.Ports()) {
        if (port.output)
            continue;
        if (port.name == name)
            return input;
        ++input;
    }
    ADD_FAILURE() << "no input " << name;
    return 0;
}

constexpr CBusValue kX{0, 1, 0};
constexpr CBusValue kOpen{0, 0, 1};
constexpr CBusValue kZero{0, 0, 0};
constexpr CBusValue kOne{1, 0, 0};

enum { JK_J, JK_CLOCK, JK_K };
enum { T_T, T_CLOCK };
enum { LATCH_D, LATCH_E };

TEST(FlipFlops, SetAndResetActAtOnceOnEveryKindAndResetWins) {
    for (const int kind : {LIB_D_FLIPFLOP, LIB_JK_FLIPFLOP, LIB_T_FLIPFLOP, LIB_D_LATCH}) {
        SCOPED_TRACE(FindLibraryKind(kind)->typeName);
        CFakeLibraryIo io = MakeIo(kind, 4);
        const std::size_t set = InputNamed(io, "S");
        const std::size_t reset = InputNamed(io, "R");
        io.Step();
        EXPECT_EQ(io.Output(Q), kZero);
        EXPECT_EQ(io.OutputBits(NOT_Q), 0xFu);
        io.SetLevel(set, LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xFu) << "set without a clock";
        io.SetLevel(reset, LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u) << "reset wins";
        io.SetLevel(reset, LEVEL_UNDEFINED);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xFu) << "an undefined reset does not act";
        io.SetLevel(set, LEVEL_LOW);
        io.SetLevel(reset, LEVEL_LOW);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0xFu) << "held once both are 0";

        // An edge (or an open latch) while reset is held is overruled, and letting reset go
        // afterwards makes no edge of it; only the latch, still open, takes D then.
        const bool latch = kind == LIB_D_LATCH;
        const std::size_t clock = latch ? InputNamed(io, "E") : InputNamed(io, ">");
        io.SetLevel(clock, LEVEL_LOW);
        io.Step();
        io.SetLevel(0, LEVEL_HIGH);  // D, J or T: each would make Q 1 or turn it
        io.SetLevel(reset, LEVEL_HIGH);
        io.Step();
        io.SetLevel(clock, LEVEL_HIGH);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), 0u) << "reset overrules the edge";
        io.SetLevel(reset, LEVEL_LOW);
        io.Step();
        EXPECT_EQ(io.OutputBits(Q), latch ? 0xFu : 0u) << "no edge from letting reset go";
    }
}

TEST(JkFlipFlop, HoldsSetsResetsAndTogglesEachBitOnTheChosenEdge) {
    for (const bool falling : {false, true}) {
        CFakeLibraryIo io = MakeIo(LIB_JK_FLIPFLOP, 8, falling);
        std::uint64_t q = 0;
        std::uint64_t seed = 12345;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            const std::uint64_t j = (seed >> 24) & 0xFF;
            const std::uint64_t k = (seed >> 40) & 0xFF;
            io.SetValue(JK_J, j);
            io.SetValue(JK_K, k);
            Edge(io, JK_CLOCK, falling);
            q = ((j & ~q) | (~k & q)) & 0xFF;
            ASSERT_EQ(io.OutputBits(Q), q) << "J " << j << " K " << k;
            ASSERT_EQ(io.OutputBits(NOT_Q), q ^ 0xFF);
        }
    }
}

TEST(JkFlipFlop, UndefinedInputsSpoilOnlyTheBitsTheyDecide) {
    const struct {
        CBusValue q, j, k, after;
    } cases[] = {
        {kOne, kX, kZero, kOne},    {kZero, kX, kZero, kX},     {kZero, kOne, kX, kOne},
        {kOne, kOne, kX, kX},       {kX, kZero, kOne, kZero},   {kX, kOne, kZero, kOne},
        {kX, kOne, kOne, kX},       {kX, kZero, kZero, kX},     {kOne, kOpen, kOpen, kOne},
        {kOne, kOpen, kOne, kZero}, {kZero, kOne, kOpen, kOne},
    };
    for (const auto& c : cases) {
        CFakeLibraryIo io = MakeIo(LIB_JK_FLIPFLOP, 1);
        // Q as the case wants it: J and K at their opposite values (undefined both for X).
        io.SetBus(JK_J, c.q);
        io.SetBus(JK_K, c.q.undefined != 0 ? kX : InvertBus(c.q, 1));
        Edge(io, JK_CLOCK, false);
        ASSERT_EQ(io.Output(Q), c.q);
        io.SetBus(JK_J, c.j);
        io.SetBus(JK_K, c.k);
        Edge(io, JK_CLOCK, false);
        EXPECT_EQ(io.Output(Q), c.after)
            << "Q " << BitLevel(c.q, 0) << " J " << BitLevel(c.j, 0) << " K " << BitLevel(c.k, 0);
    }
}

TEST(TFlipFlop, TurnsOverTheBitsWhoseTIsOne) {
    for (const bool falling : {false, true}) {
        CFakeLibraryIo io = MakeIo(LIB_T_FLIPFLOP, 4, falling);
        const struct {
            CBusValue t, after;
        } steps[] = {
            {{0b0101, 0, 0}, {0b0101, 0, 0}},
            {{0b0101, 0, 0}, {0b0000, 0, 0}},
            {{0b1111, 0, 0}, {0b1111, 0, 0}},
            {{0, 0, 0b1111}, {0b1111, 0, 0}},  // open: no bit turns
            {{0b0001, 0b0100, 0}, {0b1010, 0b0100, 0}},
            {{0b0000, 0, 0}, {0b1010, 0b0100, 0}},  // an undefined bit stays so
        };
        for (const auto& s : steps) {
            io.SetBus(T_T, s.t);
            Edge(io, T_CLOCK, falling);
            ASSERT_EQ(io.Output(Q), s.after) << "T " << s.t.value;
        }
    }
}

TEST(DLatch, FollowsDWhileEnabledAndHoldsOtherwise) {
    CFakeLibraryIo io = MakeIo(LIB_D_LATCH, 4);
    const struct {
        CBusValue d;
        int enable;
        CBusValue q;
    } steps[] = {
        {{0x5, 0, 0}, LEVEL_LOW, {0, 0, 0}},           {{0x5, 0, 0}, LEVEL_HIGH, {0x5, 0, 0}},
        {{0x9, 0, 0}, LEVEL_HIGH, {0x9, 0, 0}},  // transparent: no edge needed
        {{0x9, 0, 0}, LEVEL_LOW, {0x9, 0, 0}},         {{0x3, 0, 0}, LEVEL_LOW, {0x9, 0, 0}},
        {{0x3, 0, 0}, LEVEL_OPEN, {0x9, 0, 0}},         // open enable holds
        {{0xB, 0, 0}, LEVEL_UNDEFINED, {0x9, 0x2, 0}},  // only where D and Q differ
        {{0x1, 0x4, 0x8}, LEVEL_HIGH, {0x1, 0x4, 0}},   // open D bits are stored as 0
    };
    for (const auto& s : steps) {
        io.SetBus(LATCH_D, s.d);
        io.SetLevel(LATCH_E, s.enable);
        io.Step();
        ASSERT_EQ(io.Output(Q), s.q) << "D " << s.d.value << " E " << s.enable;
    }
}

}  // namespace
