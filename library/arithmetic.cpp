#include "library/arithmetic.h"

#include "library/librarykindinfo.h"

namespace {

// Bits that are neither 0 nor 1: undefined or open. An open data bit counts as undefined,
// since the result would depend on it.
constexpr std::uint64_t Unknown(const CBusValue& v, std::uint64_t mask) {
    return (v.undefined | v.open) & mask;
}

// The bits known to be 1 and known to be 0 (the value plane is 0 at every unknown bit).
constexpr std::uint64_t Ones(const CBusValue& v, std::uint64_t mask) {
    return v.value & mask;
}
constexpr std::uint64_t Zeros(const CBusValue& v, std::uint64_t mask) {
    return mask & ~(v.value | v.undefined | v.open);
}

// The value with `ones` at 1, `zeros` at 0 and every other bit of `mask` undefined.
constexpr CBusValue FromPlanes(std::uint64_t ones, std::uint64_t zeros, std::uint64_t mask) {
    return {ones & mask, mask & ~(ones | zeros), 0};
}

// A bit's level, open read as undefined.
constexpr int KnownLevel(const CBusValue& v, int bit) {
    const int level = BitLevel(v, bit);
    return level == LEVEL_OPEN ? LEVEL_UNDEFINED : level;
}

constexpr int LevelOf(std::uint64_t bit) {
    return bit != 0 ? LEVEL_HIGH : LEVEL_LOW;
}

// A carry input: open is 0.
constexpr int CarryLevel(int level) {
    return level == LEVEL_OPEN ? LEVEL_LOW : level;
}

// What an arithmetic or logic operation gives: the word and the carry and overflow flags.
struct CArithResult {
    CBusValue y;
    int carry = LEVEL_LOW;
    int overflow = LEVEL_LOW;
};

CArithResult UndefinedResult(int width) {
    return {BusOfLevel(LEVEL_UNDEFINED, width), LEVEL_UNDEFINED, LEVEL_UNDEFINED};
}

// a + b + carry on `width` bits: the carry out of the top bit and the two's complement
// overflow (both operands of one sign, the sum of the other).
CArithResult Add(std::uint64_t a, std::uint64_t b, std::uint64_t carry, int width) {
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t s = (a + b + carry) & mask;
    const int top = width - 1;
    // The carry into a bit is a ^ b ^ s there, so the carry out is 1 when both operand bits
    // are, or one is and the sum bit is 0.
    const std::uint64_t carries = (a & b) | ((a | b) & ~s);
    const std::uint64_t overflow = (a ^ s) & (b ^ s);
    return {BusOfBits(s, width), LevelOf((carries >> top) & 1), LevelOf((overflow >> top) & 1)};
}

// a - b - borrow on `width` bits: the borrow out of the top bit (a < b + borrow) and the two's
// complement overflow (operands of different signs, the difference not of a's).
CArithResult Subtract(std::uint64_t a, std::uint64_t b, std::uint64_t borrow, int width) {
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t d = (a - b - borrow) & mask;
    const int top = width - 1;
    // Likewise the borrow out: a's bit 0 and b's 1, or one of the two and a difference bit of 1.
    const std::uint64_t borrows = (~a & b) | ((~a | b) & d);
    const std::uint64_t overflow = (a ^ b) & (a ^ d);
    return {BusOfBits(d, width), LevelOf((borrows >> top) & 1), LevelOf((overflow >> top) & 1)};
}

// Adder and subtractor: A, B, the carry or borrow in; the word and the carry or borrow out.
template <bool Subtracting>
void AddSubtractStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int width = settings.width;
    const std::uint64_t mask = WidthMask(width);
    const CBusValue a = io.Input(0);
    const CBusValue b = io.Input(1);
    const int in = CarryLevel(io.Level(2));
    CArithResult r;
    if ((Unknown(a, mask) | Unknown(b, mask)) != 0 || in == LEVEL_UNDEFINED) {
        r = UndefinedResult(width);
    } else {
        const std::uint64_t c = in == LEVEL_HIGH ? 1 : 0;
        r = Subtracting ? Subtract(a.value, b.value, c, width) : Add(a.value, b.value, c, width);
    }
    io.Send(0, r.y);
    io.SendLevel(1, r.carry);
}

// The left side counts its steps from the top, the right one from the bottom (a half turn
// maps one onto the other), so the outputs are numbered upwards to sit beside their inputs.
void AdderLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "A"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "B"});
    ports.push_back({false, SIDE_LEFT, 4, 1, "CI"});
    ports.push_back({true, SIDE_RIGHT, 3, settings.width, "S"});
    ports.push_back({true, SIDE_RIGHT, 0, 1, "CO"});
}

void SubtractorLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "A"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "B"});
    ports.push_back({false, SIDE_LEFT, 4, 1, "BI"});
    ports.push_back({true, SIDE_RIGHT, 3, settings.width, "D"});
    ports.push_back({true, SIDE_RIGHT, 0, 1, "BO"});
}

void ComparatorLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "A"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "B"});
    ports.push_back({true, SIDE_RIGHT, 2, 1, "="});
    ports.push_back({true, SIDE_RIGHT, 1, 1, "<"});
    ports.push_back({true, SIDE_RIGHT, 0, 1, ">"});
}

// Each output is decided wherever the known bits decide it: with the unknown bits at 0 and at 1
// every value A could have lies between its lowest and highest (signed values with the sign
// bit flipped order as unsigned ones), and two values differing in a known bit are unequal.
void ComparatorStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const std::uint64_t mask = WidthMask(settings.width);
    const CBusValue a = io.Input(0);
    const CBusValue b = io.Input(1);
    const std::uint64_t ax = Unknown(a, mask);
    const std::uint64_t bx = Unknown(b, mask);
    const std::uint64_t sign = settings.signedValues ? std::uint64_t{1} << (settings.width - 1) : 0;
    const std::uint64_t aLow = (a.value & mask) ^ (sign & ~ax);
    const std::uint64_t bLow = (b.value & mask) ^ (sign & ~bx);
    const std::uint64_t aHigh = aLow | ax;
    const std::uint64_t bHigh = bLow | bx;
    auto decide = [](bool yes, bool no) {
        return yes ? LEVEL_HIGH : no ? LEVEL_LOW : LEVEL_UNDEFINED;
    };
    const bool known = (ax | bx) == 0;
    const bool differ = ((aLow ^ bLow) & ~ax & ~bx) != 0;
    io.SendLevel(0, decide(known && aLow == bLow, differ));
    io.SendLevel(1, decide(aHigh < bLow, aLow >= bHigh));
    io.SendLevel(2, decide(aLow > bHigh, aHigh <= bLow));
}

void ExtenderLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "A"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.targetWidth, "Y"});
}

// The bits above the input's width are 0, or copies of its top bit when signed; a narrower
// output keeps the low bits.
void ExtenderStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const std::uint64_t in = WidthMask(settings.width);
    const std::uint64_t out = WidthMask(settings.targetWidth);
    const CBusValue a = io.Input(0);
    const std::uint64_t above = out & ~in;
    std::uint64_t ones = Ones(a, in);
    std::uint64_t zeros = Zeros(a, in);
    // An unknown top bit leaves the bits above unknown too.
    const int fill = settings.signedValues ? KnownLevel(a, settings.width - 1) : LEVEL_LOW;
    if (fill == LEVEL_LOW)
        zeros |= above;
    else if (fill == LEVEL_HIGH)
        ones |= above;
    io.Send(0, FromPlanes(ones, zeros, out));
}

void AluLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "A"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "B"});
    ports.push_back({false, SIDE_LEFT, 4, 1, "CI"});
    ports.push_back({false, SIDE_BOTTOM, 2, 4, "OP"});
    ports.push_back({true, SIDE_RIGHT, 5, settings.width, "Y"});
    ports.push_back({true, SIDE_RIGHT, 3, 1, "Z"});
    ports.push_back({true, SIDE_RIGHT, 2, 1, "C"});
    ports.push_back({true, SIDE_RIGHT, 1, 1, "N"});
    ports.push_back({true, SIDE_RIGHT, 0, 1, "V"});
}

// The arithmetic operations need every bit they read; the others go bit by bit, so a known
// bit of the result stays known (0 and anything is 0, 1 or anything is 1).
CArithResult AluCompute(int code, const CBusValue& a, const CBusValue& b, int carryIn, int width) {
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    const bool aKnown = Unknown(a, mask) == 0;
    const bool bKnown = Unknown(b, mask) == 0;
    const std::uint64_t a1 = Ones(a, mask);
    const std::uint64_t a0 = Zeros(a, mask);
    const std::uint64_t b1 = Ones(b, mask);
    const std::uint64_t b0 = Zeros(b, mask);
    CArithResult r;
    switch (code) {
        case ALU_ADD:
        case ALU_SUBTRACT:
            if (!aKnown || !bKnown || carryIn == LEVEL_UNDEFINED)
                return UndefinedResult(width);
            return code == ALU_ADD ? Add(a1, b1, carryIn == LEVEL_HIGH ? 1 : 0, width)
                                   : Subtract(a1, b1, carryIn == LEVEL_HIGH ? 1 : 0, width);
        case ALU_INCREMENT:
        case ALU_DECREMENT:
        case ALU_NEGATE:
            if (!aKnown)
                return UndefinedResult(width);
            return code == ALU_INCREMENT   ? Add(a1, 0, 1, width)
                   : code == ALU_DECREMENT ? Subtract(a1, 0, 1, width)
                                           : Subtract(0, a1, 0, width);
        case ALU_AND:
            r.y = FromPlanes(a1 & b1, a0 | b0, mask);
            break;
        case ALU_OR:
            r.y = FromPlanes(a1 | b1, a0 & b0, mask);
            break;
        case ALU_XOR:
            r.y = FromPlanes((a1 & b0) | (a0 & b1), (a1 & b1) | (a0 & b0), mask);
            break;
        case ALU_NOT:
            r.y = FromPlanes(a0, a1, mask);
            break;
        case ALU_SHIFT_LEFT:
            r.y = FromPlanes(a1 << 1, (a0 << 1) | 1, mask);
            r.carry = KnownLevel(a, width - 1);
            break;
        case ALU_SHIFT_RIGHT:
            r.y = FromPlanes(a1 >> 1, (a0 >> 1) | top, mask);
            r.carry = KnownLevel(a, 0);
            break;
        case ALU_SHIFT_RIGHT_SIGNED:
            r.y = FromPlanes((a1 >> 1) | (a1 & top), (a0 >> 1) | (a0 & top), mask);
            r.carry = KnownLevel(a, 0);
            break;
        case ALU_PASS_A:
            r.y = FromPlanes(a1, a0, mask);
            break;
        case ALU_PASS_B:
            r.y = FromPlanes(b1, b0, mask);
            break;
        default:
            r.y = BusOfBits(0, width);
            break;
    }
    return r;
}

void AluStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int width = settings.width;
    const CBusValue op = io.Input(3);
    // An open operation bit is 0, as the multiplexer reads an open select; an undefined one
    // leaves the operation unknown.
    const CArithResult r =
        op.undefined != 0 ? UndefinedResult(width)
                          : AluCompute(static_cast<int>(op.value & (ALU_OPERATIONS - 1)),
                                       io.Input(0), io.Input(1), CarryLevel(io.Level(2)), width);
    const int zero = r.y.value != 0 ? LEVEL_LOW : r.y.undefined != 0 ? LEVEL_UNDEFINED : LEVEL_HIGH;
    io.Send(0, r.y);
    io.SendLevel(1, zero);
    io.SendLevel(2, r.carry);
    io.SendLevel(3, BitLevel(r.y, width - 1));
    io.SendLevel(4, r.overflow);
}

}  // namespace

void AddArithmeticKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_ADDER, "adder", "+", "Addierer", LibraryGroup::ARITHMETIC, SETTING_WIDTH,
                     40, 0, AdderLayout, AddSubtractStep<false>, nullptr});
    kinds.push_back({LIB_SUBTRACTOR, "subtractor", "-", "Subtrahierer", LibraryGroup::ARITHMETIC,
                     SETTING_WIDTH, 40, 0, SubtractorLayout, AddSubtractStep<true>, nullptr});
    kinds.push_back({LIB_COMPARATOR, "comparator", "CMP", "Komparator", LibraryGroup::ARITHMETIC,
                     SETTING_WIDTH | SETTING_SIGNED, 60, 0, ComparatorLayout, ComparatorStep,
                     nullptr});
    kinds.push_back({LIB_ALU, "alu", "ALU", "ALU", LibraryGroup::ARITHMETIC, SETTING_WIDTH, 60, 0,
                     AluLayout, AluStep, nullptr});
    kinds.push_back({LIB_EXTENDER, "extender", "EXT", "Bitverbreiterung", LibraryGroup::ARITHMETIC,
                     SETTING_WIDTH | SETTING_TARGET | SETTING_SIGNED, 60, 0, ExtenderLayout,
                     ExtenderStep, nullptr});
}
