/*
 * Checks the adder, subtractor, comparator, ALU and extender of the parts library against results
 * worked out independently. Most tests drive one part through a CFakeLibraryIo: set the input
 * pins, call Step, then read the outputs by index. Expected values come from 128-bit reference
 * arithmetic, from hand-written tables, or from trying each filling of the unknown input bits. The
 * last tests leave the fake behind and go through the catalogue, the XML writer and reader, and a
 * real circuit run from a test table. Tests share no state; each builds its own parts and seeds
 * its own random generator, so a failing operand pair comes back on the next run.
 */
#include "library/arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "library/librarycatalog.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "tests/library/fakelibraryio.h"

namespace {

using Wide = __int128;
using UWide = unsigned __int128;

// Inputs and outputs in layout order.
enum { A, B, CARRY_IN, OP };
// These values are passed as output indexes to io.Output and io.OutputLevel, so their order must
// follow the part's layout. CatalogNamesAndPortsInStepOrder pins that order by port name; a port
// moved in the layout needs the matching move here.
enum { Y, Z, C, N, V };
enum { SUM, CARRY_OUT };
enum { EQUAL, LESS, GREATER };

constexpr int U = LEVEL_UNDEFINED;

// The ends matter most: at width 1 the lowest bit is also the sign bit, and at width 64 the
// operands fill the whole uint64_t, so a carry no longer fits beside the sum.
const int kWidths[] = {1, 4, 8, 13, 32, 64};

// Reads the low `width` bits as two's complement by subtracting 2^width when the top bit is set:
// width 4, x = 10 (1010) gives 10 - 16 = -6. x must have no bits above the width, and the width
// must be 1 to 64. The 128-bit type is what lets 2^64 be subtracted.
Wide SignedOf(std::uint64_t x, int width) {
    const Wide v = static_cast<Wide>(x);
    return (x >> (width - 1)) & 1 ? v - (Wide{1} << width) : v;
}

// True when v lies outside the signed range of the width. For width 4 the limit is 8, so -8 and 7
// fit while -9 and 8 overflow.
bool Overflows(Wide v, int width) {
    const Wide limit = Wide{1} << (width - 1);
    return v < -limit || v >= limit;
}

// Holds no zero or negative flag, because the ALU test derives both from y. The zero defaults
// matter: operations such as AND or pass set only y and thereby expect C and V to be 0.
struct CExpected {
    std::uint64_t y = 0;
    int c = 0;
    int v = 0;
};

// What each operation gives, computed on integers wide enough to hold every exact result.
CExpected Reference(int op, std::uint64_t a, std::uint64_t b, int ci, int width) {
    // Kept in 128 bits so that the complement and the masking below work on the full widened
    // results.
    const UWide mask = WidthMask(width);
    const Wide sa = SignedOf(a, width);
    const Wide sb = SignedOf(b, width);
    CExpected e;
    // For results that grow upwards: the carry is the bit just above the width. At width 4, 15 + 1
    // = 16 gives y = 0 and c = 1. Shifting left uses it too, since the bit pushed out lands in
    // that same place. At width 64 the shift by 64 is defined only because `full` has 128 bits.
    auto unsignedResult = [&](UWide full) {
        e.y = static_cast<std::uint64_t>(full & mask);
        e.c = static_cast<int>((full >> width) & 1);
    };
    // `full` is the difference of the unsigned operands and goes below zero exactly when a borrow
    // is needed; `exact` is the difference of the signed ones and decides overflow. At width 8, 5
    // - 7 = -2 gives y = 0xFE, c = 1 and v = 0, while 0x80 - 1 gives c = 0 but v = 1, as -129 does
    // not fit.
    auto signedResult = [&](Wide full, Wide exact) {
        e.y = static_cast<std::uint64_t>(static_cast<UWide>(full) & mask);
        e.c = full < 0 ? 1 : 0;
        e.v = Overflows(exact, width) ? 1 : 0;
    };
    switch (op) {
        case ALU_ADD:
            // Widening a first makes the whole sum 128-bit; added as uint64_t, a 64-bit carry
            // would be lost before the helper could see it.
            unsignedResult(UWide{a} + b + static_cast<unsigned>(ci));
            e.v = Overflows(sa + sb + ci, width) ? 1 : 0;
            break;
        case ALU_SUBTRACT:
            signedResult(Wide{a} - Wide{b} - ci, sa - sb - ci);
            break;
        case ALU_AND:
            e.y = a & b;
            break;
        case ALU_OR:
            e.y = a | b;
            break;
        case ALU_XOR:
            e.y = a ^ b;
            break;
        case ALU_NOT:
            e.y = static_cast<std::uint64_t>(~UWide{a} & mask);
            break;
        case ALU_SHIFT_LEFT:
            unsignedResult(UWide{a} << 1);
            break;
        case ALU_SHIFT_RIGHT:
            e.y = a >> 1;
            e.c = static_cast<int>(a & 1);
            break;
        case ALU_PASS_A:
            e.y = a;
            break;
        case ALU_PASS_B:
            e.y = b;
            break;
        case ALU_INCREMENT:
            unsignedResult(UWide{a} + 1);
            e.v = Overflows(sa + 1, width) ? 1 : 0;
            break;
        case ALU_DECREMENT:
            signedResult(Wide{a} - 1, sa - 1);
            break;
        case ALU_SHIFT_RIGHT_SIGNED:
            // Shifting the signed reading copies the sign into the freed top bit: width 4, 1010 is
            // -6, shifted to -3, which masks to 1101. The bit that falls out at the bottom becomes
            // the carry.
            e.y = static_cast<std::uint64_t>(static_cast<UWide>(sa >> 1) & mask);
            e.c = static_cast<int>(a & 1);
            break;
        case ALU_NEGATE:
            // Negation counts as 0 - a, so each nonzero a sets the borrow. Overflow arises for the
            // smallest signed value alone: width 4, a = 8 reads as -8, and +8 does not fit, so y
            // stays 8 with v = 1.
            signedResult(-Wide{a}, -sa);
            break;
        // A code without a case leaves the defaults, so the expected answer for it is y = 0 with C
        // and V clear.
        default:
            break;
    }
    return e;
}

// Edge values of the width (0, 1, all ones, the largest and smallest signed) paired with each
// other, then random pairs.
std::vector<std::pair<std::uint64_t, std::uint64_t>> Operands(int width, std::mt19937_64& random) {
    // The width must be 1 to 64 for the shift below. Width 4 gives the edges 0, 1, 15, 7 and 8. At
    // width 1 they collapse to repeated 0s and 1s, which costs some duplicate pairs and nothing
    // else. In total there are 25 edge pairs and 40 random ones.
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    const std::uint64_t edges[] = {0, 1 & mask, mask, mask >> 1, top};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (const std::uint64_t a : edges)
        for (const std::uint64_t b : edges) pairs.emplace_back(a, b);
    // The generator comes in by reference, so each width goes on in the random sequence instead of
    // restarting it. Masking keeps the operands within the width, as SignedOf requires.
    for (int i = 0; i < 40; ++i) pairs.emplace_back(random() & mask, random() & mask);
    return pairs;
}

// The kind must be in the catalogue, since the lookup result is dereferenced at once. Only the
// width is set; tests that need signed values or a target width build their settings themselves.
CFakeLibraryIo MakeIo(int kind, int width) {
    CLibrarySettings settings;
    settings.width = width;
    return CFakeLibraryIo(*FindLibraryKind(kind), settings);
}

// The same part is stepped through all operations and operands of a width, so a result left over
// from an earlier step would show up as a mismatch too.
TEST(Alu, EveryOperationAndItsFlagsAgreeWithWideIntegers) {
    std::mt19937_64 random(20261219);
    for (const int width : kWidths) {
        CFakeLibraryIo io = MakeIo(LIB_ALU, width);
        const auto operands = Operands(width, random);
        for (int op = 0; op < ALU_OPERATIONS; ++op) {
            io.SetValue(OP, static_cast<std::uint64_t>(op));
            for (const auto& [a, b] : operands) {
                // An open carry input reads as 0.
                for (const int ci : {LEVEL_LOW, LEVEL_HIGH, LEVEL_OPEN}) {
                    io.SetValue(A, a);
                    io.SetValue(B, b);
                    io.SetLevel(CARRY_IN, ci);
                    io.Step();
                    // Add and subtract are the operations that consume the carry. For the others
                    // the reference gets 0 even while the pin is high, so the test also demands
                    // that they ignore it.
                    const bool carrying = op == ALU_ADD || op == ALU_SUBTRACT;
                    const CExpected e =
                        Reference(op, a, b, carrying && ci == LEVEL_HIGH ? 1 : 0, width);
                    SCOPED_TRACE(testing::Message() << "width " << width << " op " << op << " a "
                                                    << a << " b " << b << " ci " << ci);
                    // Compares the whole bus, so a bit that is wrongly undefined or open fails as
                    // well. A wrong result ends the test, whereas wrong flags are collected so
                    // that one step reports them all.
                    ASSERT_EQ(io.Output(Y), BusOfBits(e.y, width));
                    EXPECT_EQ(io.OutputLevel(Z), e.y == 0 ? 1 : 0);
                    EXPECT_EQ(io.OutputLevel(C), e.c);
                    EXPECT_EQ(io.OutputLevel(N), static_cast<int>((e.y >> (width - 1)) & 1));
                    EXPECT_EQ(io.OutputLevel(V), e.v);
                }
            }
        }
    }
}

// Unknown bits: arithmetic on them knows nothing, logic keeps every bit the known ones decide.
TEST(Alu, UndefinedAndOpenBitsMakeOnlyWhatDependsOnThemUndefined) {
    // The buses are written as three masks: known 1 bits, undefined bits, open bits. {0b0101,
    // 0b1000, 0} is thus ?101. The expected flags may themselves be U.
    struct Case {
        const char* what;
        CBusValue op;
        CBusValue a;
        CBusValue b;
        int ci;
        CBusValue y;
        int z, c, n, v;
    };
    // All four bits undefined. It serves as an operand that must be ignored, and as the result of
    // arithmetic that met an unknown bit.
    const CBusValue all = BusOfLevel(U, 4);
    const Case cases[] = {
        {"and: 0 and anything is 0",
         BusOfBits(ALU_AND, 4),
         {0b0101, 0b1000, 0},
         {0b0011, 0, 0},
         LEVEL_LOW,
         {0b0001, 0, 0},
         0,
         0,
         0,
         0},
        {"or: only the unknown bit",
         BusOfBits(ALU_OR, 4),
         {0, 0b1000, 0},
         {0b0001, 0, 0},
         LEVEL_LOW,
         {0b0001, 0b1000, 0},
         0,
         0,
         U,
         0},
        {"xor: zero unknown",
         BusOfBits(ALU_XOR, 4),
         {0, 0b0001, 0},
         {0, 0, 0},
         LEVEL_LOW,
         {0, 0b0001, 0},
         U,
         0,
         0,
         0},
        {"not: an open bit is undefined",
         BusOfBits(ALU_NOT, 4),
         {0b0001, 0, 0b1000},
         {0, 0, 0},
         LEVEL_LOW,
         {0b0110, 0b1000, 0},
         0,
         0,
         U,
         0},
        {"shift left: the unknown bit leaves as the carry",
         BusOfBits(ALU_SHIFT_LEFT, 4),
         {0, 0b1000, 0},
         {0, 0, 0},
         LEVEL_LOW,
         {0, 0, 0},
         1,
         U,
         0,
         0},
        {"shift right: likewise",
         BusOfBits(ALU_SHIFT_RIGHT, 4),
         {0b1000, 0b0001, 0},
         {0, 0, 0},
         LEVEL_LOW,
         {0b0100, 0, 0},
         0,
         U,
         0,
         0},
        {"signed shift right copies an unknown sign",
         BusOfBits(ALU_SHIFT_RIGHT_SIGNED, 4),
         {0b0010, 0b1000, 0},
         {0, 0, 0},
         LEVEL_LOW,
         {0b0001, 0b1100, 0},
         0,
         0,
         U,
         0},
        {"pass B ignores A",
         BusOfBits(ALU_PASS_B, 4),
         all,
         {0b1001, 0, 0},
         U,
         {0b1001, 0, 0},
         0,
         0,
         1,
         0},
        {"and ignores the carry",
         BusOfBits(ALU_AND, 4),
         {0b1100, 0, 0},
         {0b0110, 0, 0},
         U,
         {0b0100, 0, 0},
         0,
         0,
         0,
         0},
        {"add: one unknown bit, nothing known",
         BusOfBits(ALU_ADD, 4),
         {0, 0b1000, 0},
         {0, 0, 0},
         LEVEL_LOW,
         all,
         U,
         U,
         U,
         U},
        {"subtract: an open B",
         BusOfBits(ALU_SUBTRACT, 4),
         {3, 0, 0},
         BusOfLevel(LEVEL_OPEN, 4),
         LEVEL_LOW,
         all,
         U,
         U,
         U,
         U},
        {"add: an undefined carry",
         BusOfBits(ALU_ADD, 4),
         {3, 0, 0},
         {4, 0, 0},
         U,
         all,
         U,
         U,
         U,
         U},
        {"increment ignores B",
         BusOfBits(ALU_INCREMENT, 4),
         {0b1111, 0, 0},
         all,
         LEVEL_LOW,
         {0, 0, 0},
         1,
         1,
         0,
         0},
        {"an undefined operation bit",
         {0, 0b0100, 0},
         {3, 0, 0},
         {4, 0, 0},
         LEVEL_LOW,
         all,
         U,
         U,
         U,
         U},
        {"an open operation adds",
         BusOfLevel(LEVEL_OPEN, 4),
         {3, 0, 0},
         {4, 0, 0},
         LEVEL_HIGH,
         {8, 0, 0},
         0,
         0,
         1,
         1},
    };
    // One part serves all cases and its pins keep their levels between steps, so each case has to
    // set all four inputs.
    CFakeLibraryIo io = MakeIo(LIB_ALU, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io.SetBus(OP, c.op);
        io.SetBus(A, c.a);
        io.SetBus(B, c.b);
        io.SetLevel(CARRY_IN, c.ci);
        io.Step();
        EXPECT_EQ(io.Output(Y), c.y);
        EXPECT_EQ(io.OutputLevel(Z), c.z);
        EXPECT_EQ(io.OutputLevel(C), c.c);
        EXPECT_EQ(io.OutputLevel(N), c.n);
        EXPECT_EQ(io.OutputLevel(V), c.v);
    }
}

TEST(AdderSubtractor, CarriesAndBorrowsAtTheEdges) {
    // `in` and `carry` are a carry for the adder and a borrow for the subtractor.
    struct Case {
        int kind;
        int width;
        std::uint64_t a, b;
        int in;
        std::uint64_t out;
        int carry;
    };
    const std::uint64_t ones = ~std::uint64_t{0};
    // The cases with an incoming carry catch shortcuts that compare operands. All ones plus all
    // ones plus 1 gives all ones again with a carry, although the sum is not smaller than A.
    // Likewise all ones minus itself minus 1 borrows, although A is not smaller than B. At width
    // 1, 1 + 1 + 1 = 3 leaves 1 and carries 1.
    const Case cases[] = {
        {LIB_ADDER, 64, ones, 1, LEVEL_LOW, 0, 1},
        {LIB_ADDER, 64, ones, 0, LEVEL_HIGH, 0, 1},
        {LIB_ADDER, 64, ones, ones, LEVEL_HIGH, ones, 1},
        {LIB_ADDER, 64, ones - 1, 0, LEVEL_HIGH, ones, 0},
        {LIB_ADDER, 64, 0, 0, LEVEL_OPEN, 0, 0},
        {LIB_ADDER, 1, 1, 1, LEVEL_HIGH, 1, 1},
        {LIB_ADDER, 8, 0x80, 0x80, LEVEL_LOW, 0, 1},
        {LIB_SUBTRACTOR, 64, 0, 1, LEVEL_LOW, ones, 1},
        {LIB_SUBTRACTOR, 64, 0, 0, LEVEL_HIGH, ones, 1},
        {LIB_SUBTRACTOR, 64, ones, ones, LEVEL_HIGH, ones, 1},
        {LIB_SUBTRACTOR, 64, ones, 0, LEVEL_HIGH, ones - 1, 0},
        {LIB_SUBTRACTOR, 64, ones, ones - 1, LEVEL_OPEN, 1, 0},
        {LIB_SUBTRACTOR, 1, 0, 1, LEVEL_HIGH, 0, 1},
        {LIB_SUBTRACTOR, 8, 0x80, 0x7F, LEVEL_LOW, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " width " << c.width << " a " << c.a
                                        << " b " << c.b << " in " << c.in);
        CFakeLibraryIo io = MakeIo(c.kind, c.width);
        io.SetValue(A, c.a);
        io.SetValue(B, c.b);
        io.SetLevel(CARRY_IN, c.in);
        io.Step();
        EXPECT_EQ(io.Output(SUM), BusOfBits(c.out, c.width));
        EXPECT_EQ(io.OutputLevel(CARRY_OUT), c.carry);
    }
}

TEST(AdderSubtractor, AgreeWithWideIntegersAndKnowNothingOfUnknownBits) {
    std::mt19937_64 random(7);
    for (const int kind : {LIB_ADDER, LIB_SUBTRACTOR}) {
        // The ALU reference serves for both parts; its overflow flag goes unused, as these parts
        // have no such output.
        const int op = kind == LIB_ADDER ? ALU_ADD : ALU_SUBTRACT;
        for (const int width : kWidths) {
            CFakeLibraryIo io = MakeIo(kind, width);
            for (const auto& [a, b] : Operands(width, random)) {
                for (const int in : {0, 1}) {
                    io.SetValue(A, a);
                    io.SetValue(B, b);
                    io.SetLevel(CARRY_IN, in);
                    io.Step();
                    const CExpected e = Reference(op, a, b, in, width);
                    ASSERT_EQ(io.OutputBits(SUM), e.y) << kind << " " << width << " " << a;
                    ASSERT_EQ(io.OutputLevel(CARRY_OUT), e.c) << kind << " " << width << " " << a;
                }
            }
            // Just the top bit is unknown. The lower sum bits could still be worked out, yet the
            // whole sum and the carry are expected to be undefined: these parts do not give
            // partial answers.
            const CBusValue undefinedTop{0, std::uint64_t{1} << (width - 1), 0};
            // The unknown sits in turn in A, in B, in a fully open A and in the carry input; open
            // bits count as unknown here.
            for (const auto& [a, b, in] :
                 {std::tuple{undefinedTop, BusOfBits(0, width), 0},
                  std::tuple{BusOfBits(0, width), undefinedTop, 0},
                  std::tuple{BusOfLevel(LEVEL_OPEN, width), BusOfBits(0, width), 0},
                  std::tuple{BusOfBits(0, width), BusOfBits(0, width), static_cast<int>(U)}}) {
                io.SetBus(A, a);
                io.SetBus(B, b);
                io.SetLevel(CARRY_IN, in);
                io.Step();
                EXPECT_EQ(io.Output(SUM), BusOfLevel(U, width)) << kind << " " << width;
                EXPECT_EQ(io.OutputLevel(CARRY_OUT), U) << kind << " " << width;
            }
        }
    }
}

TEST(Comparator, SignedAndUnsignedAndWhatKnownBitsDecide) {
    // A relation must be known when all fillings of the unknown bits agree on it, and undefined
    // otherwise.
    struct Case {
        int width;
        bool signedValues;
        CBusValue a, b;
        int equal, less, greater;
    };
    const std::uint64_t ones = ~std::uint64_t{0};
    const std::uint64_t top = std::uint64_t{1} << 63;
    // The first two rows differ only in signedness: 0x80 against 0x7F is 128 > 127 unsigned but
    // -128 < 127 signed. With an open top bit, ?111 is 7 or 15, so against 7 it may be equal or
    // greater but never less, which gives U, 0, U. A fully open signed A ranges from -8 to 7, so
    // against 5 nothing is decided.
    const Case cases[] = {
        {8, false, {0x80, 0, 0}, {0x7F, 0, 0}, 0, 0, 1},
        {8, true, {0x80, 0, 0}, {0x7F, 0, 0}, 0, 1, 0},
        {8, true, {0xFF, 0, 0}, {0x00, 0, 0}, 0, 1, 0},
        {8, true, {0xFE, 0, 0}, {0xFF, 0, 0}, 0, 1, 0},
        {8, false, {0xFF, 0, 0}, {0xFF, 0, 0}, 1, 0, 0},
        {64, false, {ones, 0, 0}, {0, 0, 0}, 0, 0, 1},
        {64, true, {ones, 0, 0}, {0, 0, 0}, 0, 1, 0},
        {64, true, {top, 0, 0}, {top - 1, 0, 0}, 0, 1, 0},
        {64, true, {top, 0, 0}, {top, 0, 0}, 1, 0, 0},
        {1, false, {1, 0, 0}, {0, 0, 0}, 0, 0, 1},
        {1, true, {1, 0, 0}, {0, 0, 0}, 0, 1, 0},
        // A = 1X is more than 00 whatever X is.
        {2, false, {0b10, 0b01, 0}, {0, 0, 0}, 0, 0, 1},
        // A = X0 differs from 01 in a known bit, but may be more or less.
        {2, false, {0, 0b10, 0}, {0b01, 0, 0}, 0, U, U},
        // A = X000 is 0 or -8 signed, less than 7 either way; unsigned 0 or 8.
        {4, true, {0, 0b1000, 0}, {0b0111, 0, 0}, 0, 1, 0},
        {4, false, {0, 0b1000, 0}, {0b0111, 0, 0}, 0, U, U},
        {4, false, {0b0111, 0, 0b1000}, {0b0111, 0, 0}, U, 0, U},
        {4, false, BusOfLevel(LEVEL_OPEN, 4), {0, 0, 0}, U, 0, U},
        {4, true, BusOfLevel(LEVEL_OPEN, 4), {0b0101, 0, 0}, U, U, U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " signed " << c.signedValues
                                        << " a " << c.a.value << " b " << c.b.value);
        CLibrarySettings settings;
        settings.width = c.width;
        settings.signedValues = c.signedValues;
        CFakeLibraryIo io(*FindLibraryKind(LIB_COMPARATOR), settings);
        io.SetBus(A, c.a);
        io.SetBus(B, c.b);
        io.Step();
        EXPECT_EQ(io.OutputLevel(EQUAL), c.equal);
        EXPECT_EQ(io.OutputLevel(LESS), c.less);
        EXPECT_EQ(io.OutputLevel(GREATER), c.greater);
    }
}

TEST(Comparator, AgreesWithWideIntegersOnRandomValues) {
    std::mt19937_64 random(11);
    for (const bool signedValues : {false, true}) {
        for (const int width : kWidths) {
            CLibrarySettings settings;
            settings.width = width;
            settings.signedValues = signedValues;
            CFakeLibraryIo io(*FindLibraryKind(LIB_COMPARATOR), settings);
            // The pairs include each edge value with itself, which exercises equality; at 64 bits
            // random pairs would hardly ever do so.
            for (const auto& [a, b] : Operands(width, random)) {
                io.SetValue(A, a);
                io.SetValue(B, b);
                io.Step();
                // Both readings end up in 128 bits, where an unsigned 64-bit value with its top
                // bit set stays positive and the plain comparisons below are exact.
                const Wide x = signedValues ? SignedOf(a, width) : Wide{a};
                const Wide y = signedValues ? SignedOf(b, width) : Wide{b};
                SCOPED_TRACE(testing::Message()
                             << width << " " << signedValues << " " << a << " " << b);
                EXPECT_EQ(io.OutputLevel(EQUAL), x == y ? 1 : 0);
                EXPECT_EQ(io.OutputLevel(LESS), x < y ? 1 : 0);
                EXPECT_EQ(io.OutputLevel(GREATER), x > y ? 1 : 0);
            }
        }
    }
}

TEST(Extender, ZeroOrSignExtendsAndCutsToTheTarget) {
    struct Case {
        int width, target;
        bool signedValues;
        CBusValue in, out;
    };
    const std::uint64_t ones = ~std::uint64_t{0};
    // The sign comes from the top bit of the source width: 0xA is 1010, so it widens to 0xFA
    // signed and 0x0A unsigned. When the target is narrower, signedness makes no difference and
    // the upper bits are dropped, 0xA5 becoming 0x5. An open input bit leaves as undefined, not as
    // open.
    const Case cases[] = {
        {4, 8, false, {0xA, 0, 0}, {0x0A, 0, 0}},
        {4, 8, true, {0xA, 0, 0}, {0xFA, 0, 0}},
        {4, 8, true, {0x5, 0, 0}, {0x05, 0, 0}},
        {1, 64, true, {1, 0, 0}, {ones, 0, 0}},
        {1, 64, false, {1, 0, 0}, {1, 0, 0}},
        {32, 64, true, {0x80000000, 0, 0}, {0xFFFFFFFF80000000, 0, 0}},
        {8, 4, false, {0xA5, 0, 0}, {0x5, 0, 0}},
        {8, 4, true, {0xA5, 0, 0}, {0x5, 0, 0}},
        {64, 64, true, {ones, 0, 0}, {ones, 0, 0}},
        {64, 1, true, {ones - 1, 0, 0}, {0, 0, 0}},
        // Unknown bits stay unknown; an unknown sign makes every bit above it unknown.
        {4, 8, false, {0x2, 0x8, 0}, {0x02, 0x08, 0}},
        {4, 8, true, {0x2, 0x8, 0}, {0x02, 0xF8, 0}},
        {4, 8, true, {0x8, 0, 0x1}, {0xF8, 0x01, 0}},
        {4, 8, false, BusOfLevel(LEVEL_OPEN, 4), {0, 0x0F, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " to " << c.target << " signed "
                                        << c.signedValues << " in " << c.in.value);
        CLibrarySettings settings;
        settings.width = c.width;
        settings.targetWidth = c.target;
        settings.signedValues = c.signedValues;
        CFakeLibraryIo io(*FindLibraryKind(LIB_EXTENDER), settings);
        // The output is the last port. Checking its width first ends the test if the target
        // setting did not reach the layout, before any value is compared.
        ASSERT_EQ(io.Ports().back().width, c.target);
        io.SetBus(0, c.in);
        io.Step();
        EXPECT_EQ(io.Output(0), c.out);
    }
}

// Every value of `width` bits with any of its bits undefined.
std::vector<CBusValue> PartlyKnownValues(int width) {
    std::vector<CBusValue> values;
    // Each bit is 0, 1 or undefined, so width 3 yields 27 values. Pairs with a bit in both masks
    // are skipped, since a bit cannot be known and unknown at once. The width must stay below 64:
    // with a full 64-bit mask the `<=` would hold forever.
    for (std::uint64_t unknown = 0; unknown <= WidthMask(width); ++unknown)
        for (std::uint64_t bits = 0; bits <= WidthMask(width); ++bits)
            if ((bits & unknown) == 0)
                values.push_back({bits, unknown, 0});
    return values;
}

// Each filling of the undefined bits of `v` with 0s and 1s.
template <class F>
void ForEachFilling(const CBusValue& v, F&& f) {
    // Walks all subsets of the undefined mask downwards: subtracting 1 borrows through the gaps
    // and the AND removes the bits outside the mask. For 101 the fillings are 101, 100, 001, 000.
    // Zero is tested after the call, so it is visited as well, and a fully known value gets
    // exactly one call.
    for (std::uint64_t fill = v.undefined;; fill = (fill - 1) & v.undefined) {
        f(CBusValue{v.value | fill, 0, 0});
        if (fill == 0)
            break;
    }
}

// The parts that decide bit by bit: each output bit must be known exactly when every filling of
// the unknown input bits gives it the same value, and then be that value.
TEST(ArithmeticKinds, AnOutputBitIsUndefinedExactlyWhenTheUnknownInputBitsDecideIt) {
    struct Case {
        const char* what;
        int kind;
        bool signedValues;
        int target;
        int op;  // the ALU's, -1 for the other kinds
    };
    std::vector<Case> cases = {
        {"comparator", LIB_COMPARATOR, false, 0, -1},
        {"signed comparator", LIB_COMPARATOR, true, 0, -1},
        {"extender", LIB_EXTENDER, false, 5, -1},
        {"signed extender", LIB_EXTENDER, true, 5, -1},
        {"cutting extender", LIB_EXTENDER, true, 2, -1},
    };
    // ALU_ADD and ALU_SUBTRACT are absent because a single unknown bit makes their whole result
    // undefined, which is coarser than the exact rule tested here.
    for (const int op : {ALU_AND, ALU_OR, ALU_XOR, ALU_NOT, ALU_SHIFT_LEFT, ALU_SHIFT_RIGHT,
                         ALU_PASS_A, ALU_PASS_B, ALU_SHIFT_RIGHT_SIGNED, 14})
        cases.push_back({"alu", LIB_ALU, false, 0, op});
    // Small enough to try everything: one operand has 27 values with 64 fillings between them, so
    // a pair of operands takes 27 * 27 mixed steps and 64 * 64 filled ones.
    constexpr int kWidth = 3;
    const std::vector<CBusValue> values = PartlyKnownValues(kWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.op);
        CLibrarySettings settings;
        settings.width = kWidth;
        settings.signedValues = c.signedValues;
        settings.targetWidth = c.target;
        CFakeLibraryIo io(*FindLibraryKind(c.kind), settings);
        // Ports lists inputs and outputs together; keeping the outputs alone makes position o here
        // match io.Output(o).
        std::vector<int> widths;
        for (const CLibraryPin& port : io.Ports())
            if (port.output)
                widths.push_back(port.width);
        // The extender has no second operand, so B must not be written for it.
        const bool twoOperands = c.kind != LIB_EXTENDER;
        // Set once, as these pins hold their levels while A and B change. Both are fully known, so
        // any undefined output bit comes from A or B.
        if (c.kind == LIB_ALU) {
            io.SetValue(OP, static_cast<std::uint64_t>(c.op));
            io.SetLevel(CARRY_IN, LEVEL_LOW);
        }
        auto outputs = [&](const CBusValue& a, const CBusValue& b) {
            io.SetBus(A, a);
            if (twoOperands)
                io.SetBus(B, b);
            io.Step();
            std::vector<CBusValue> seen;
            for (std::size_t o = 0; o < widths.size(); ++o) seen.push_back(io.Output(o));
            return seen;
        };
        for (const CBusValue& a : values) {
            // A one-operand part gets a list with a single empty value, so the body still runs
            // once and `outputs` ignores b.
            for (const CBusValue& b : twoOperands ? values : std::vector<CBusValue>{{}}) {
                std::vector<CBusValue> first;
                // A bit stays set as long as each filling gave the same output as the first. If
                // the fillings yield 010 and 011, bit 0 is cleared and the expected bus becomes
                // value 010 with 001 undefined.
                std::vector<std::uint64_t> agree(widths.size(), ~std::uint64_t{0});
                ForEachFilling(a, [&](const CBusValue& fa) {
                    ForEachFilling(b, [&](const CBusValue& fb) {
                        // Only value bits are compared across fillings. Fully known operands are
                        // also among the tested values, and for them the assertion below expects
                        // no undefined bit at all.
                        const std::vector<CBusValue> seen = outputs(fa, fb);
                        if (first.empty())
                            first = seen;
                        for (std::size_t o = 0; o < seen.size(); ++o)
                            agree[o] &= ~(seen[o].value ^ first[o].value);
                    });
                });
                const std::vector<CBusValue> seen = outputs(a, b);
                for (std::size_t o = 0; o < widths.size(); ++o) {
                    const std::uint64_t mask = WidthMask(widths[o]);
                    // The mask is needed because `agree` starts with all 64 bits set and is never
                    // trimmed to the port. Undefined bits carry a 0 in the value mask, so the two
                    // buses compare equal field by field.
                    const CBusValue exact{first[o].value & agree[o], mask & ~agree[o], 0};
                    ASSERT_EQ(seen[o], exact)
                        << "output " << o << " a " << a.value << "/" << a.undefined << " b "
                        << b.value << "/" << b.undefined;
                }
            }
        }
    }
}

TEST(ArithmeticKinds, CatalogNamesAndPortsInStepOrder) {
    struct Case {
        int kind;
        const char* type;
        const char* title;
        const char* ports;  // inputs, then "|", then outputs
    };
    const Case cases[] = {
        {LIB_ADDER, "adder", "Addierer", "A B CI | S CO"},
        {LIB_SUBTRACTOR, "subtractor", "Subtrahierer", "A B BI | D BO"},
        {LIB_COMPARATOR, "comparator", "Komparator", "A B | = < >"},
        {LIB_ALU, "alu", "ALU", "A B CI OP | Y Z C N V"},
        {LIB_EXTENDER, "extender", "Bitverbreiterung", "A | Y"},
    };
    for (const Case& c : cases) {
        const CLibraryKindInfo* info = FindLibraryKind(c.kind);
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_EQ(LibraryKindFromTypeName(c.type), c.kind);
        EXPECT_STREQ(info->title, c.title);
        EXPECT_EQ(info->group, LibraryGroup::ARITHMETIC);
        CLibrarySettings settings;
        settings.width = 8;
        std::vector<CLibraryPin> ports;
        info->layout(settings, ports);
        std::string names;
        // The bar is inserted once, before the first output. An input listed after an output would
        // therefore land behind the bar and spoil the match. Each name adds a blank, hence the
        // extra one in the comparison.
        bool outputs = false;
        for (const CLibraryPin& port : ports) {
            if (port.output && !outputs) {
                names += "| ";
                outputs = true;
            }
            names += port.name + " ";
        }
        EXPECT_EQ(names, std::string(c.ports) + " ") << c.type;
    }
}

TEST(ArithmeticKinds, SettingsSurviveSaveReadSave) {
    CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
    CLibrarySettings wide;
    wide.width = 13;
    CLibrarySettings comparing = wide;
    comparing.signedValues = true;
    CLibrarySettings extending;
    extending.width = 5;
    extending.targetWidth = 64;
    extending.signedValues = true;
    // The subtractor keeps the default settings on purpose of coverage: it checks how a part
    // without any changed setting is written and read back.
    const std::pair<int, CLibrarySettings> parts[] = {{LIB_ADDER, wide},
                                                      {LIB_SUBTRACTOR, {}},
                                                      {LIB_COMPARATOR, comparing},
                                                      {LIB_ALU, wide},
                                                      {LIB_EXTENDER, extending}};
    int x = 0;
    for (const auto& [kind, settings] : parts) {
        root.AddChild(
            new CLibraryDevice(&root, CComponentFrame(x += 100, 40), "X", kind, settings));
    }
    const std::string text = DocumentToXml(&root);
    EXPECT_NE(text.find("type=\"extender\" format=\"width=5,target=64,signed=1\""),
              std::string::npos)
        << text;
    // With default settings no format attribute is written, so the position follows the type
    // directly.
    EXPECT_NE(text.find("type=\"subtractor\" position="), std::string::npos) << text;
    const CReadCircuitResult read = ReadCircuit(text);
    EXPECT_EQ(read.errors, "");
    ASSERT_NE(read.root, nullptr);
    // Must hold before the loop, which indexes the children by the position of the part and so
    // also checks that their order survived.
    ASSERT_EQ(read.root->m_children.size(), std::size(parts));
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const auto* device = KindCast<CLibraryDevice>(read.root->m_children[i]);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->m_nKind, parts[i].first);
        EXPECT_EQ(device->GetSettings(), parts[i].second);
    }
    // The second save must match the first character for character, which also covers what the
    // loop does not compare, such as names and positions.
    EXPECT_EQ(DocumentToXml(read.root.get()), text);
}

// Switches and LEDs touching the ALU's pins, so that the simulation and a test table reach it
// as they reach every part.
TEST(ArithmeticKinds, AnAluInACircuitPassesATestTable) {
    CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
    CLibrarySettings settings;
    settings.width = 8;
    auto* alu = new CLibraryDevice(&root, CComponentFrame(300, 300), "X", LIB_ALU, settings);
    root.AddChild(alu);
    // Creates a switch or LED and moves it until its pin lies exactly on the given port. The
    // device starts at (0, 0), so its pin position is also the offset of the pin within it; a pin
    // at (40, 20) and a port at (300, 320) would put the device at (260, 300).
    auto attach = [&root](int kind, const CPort* port, const char* name, int width) {
        auto* device = new CIoDevice(&root, CComponentFrame(0, 0), "X", kind);
        root.AddChild(device);
        // The name has to equal a column in the table header below, as that is how a column finds
        // its device.
        device->SetName(name);
        if (width > 1)
            SetSettableWidth(device, width);
        // A switch drives the circuit through its output, while an LED takes its level through its
        // input.
        const CPoint own = kind == DEVICE_SWITCH ? device->m_outputs[0]->GetConnectionPoint()
                                                 : device->m_inputs[0]->GetConnectionPoint();
        const CPoint target = port->GetConnectionPoint();
        device->SetPosition(target.x - own.x, target.y - own.y);
    };
    const char* inputs[] = {"A", "B", "CI", "OP"};
    for (std::size_t i = 0; i < alu->m_inputs.size(); ++i)
        attach(DEVICE_SWITCH, alu->m_inputs[i], inputs[i], alu->m_inputs[i]->m_nWidth);
    const char* outputs[] = {"Y", "Z", "C", "N", "V"};
    for (std::size_t o = 0; o < alu->m_outputs.size(); ++o)
        attach(DEVICE_LED, alu->m_outputs[o], outputs[o], alu->m_outputs[o]->m_nWidth);
    // Has to come after the last device is placed, since touching pins are what it joins, and
    // before the runner uses the circuit.
    RebuildConnections(&root);

    // The operations are plain numbers here, so renumbering the ALU constants would fail this test
    // even if the tests using their names still passed. 0x05 - 0x07 with an incoming borrow is -3,
    // thus 0xFD with C and N set. Operation 2 has the carry input high and still gives 0xC3 & 0x0F
    // = 0x03 with no flags.
    const CTestTableReader reader(
        "A[8] B[8] CI OP[4] | Y[8] Z C N V\n"
        "0x7F 0x01 0 0 | 0x80 0 0 1 1\n"
        "0xFF 0x01 0 0 | 0x00 1 1 0 0\n"
        "0x05 0x07 0 1 | 0xFE 0 1 1 0\n"
        "0x05 0x07 1 1 | 0xFD 0 1 1 0\n"
        "0xC3 0x0F 1 2 | 0x03 0 0 0 0\n"
        "0x81 0 0 6 | 0x02 0 1 0 0\n"
        "0x81 0 0 7 | 0x40 0 1 0 0\n"
        "0 0x90 0 9 | 0x90 0 0 1 0\n");
    // A table that did not parse, or columns that found no device, should stop the test here
    // instead of showing up as failed rows.
    ASSERT_EQ(reader.GetErrors(), "");
    CTestRunner runner(reader.GetTable(), &root);
    ASSERT_EQ(runner.GetErrors(), "");
    for (const CRowResult& result : runner.RunAll()) {
        EXPECT_TRUE(result.passed) << "Zeile " << reader.GetTable().m_rows[result.row].line << ": "
                                   << runner.DescribeOutputs(result.row, result.seen);
    }
}

}  // namespace
