#pragma once

#include <cstdint>

#include "sim/level.h"

// The widest bus: one 64-bit word per bit plane.
constexpr int MAX_BUS_WIDTH = 64;

// The levels of up to 64 bits as three bit planes: bit i is open when set in `open`, else
// undefined when set in `undefined`, else the bit of `value`. An open or undefined bit is 0 in
// the planes below it, and bits beyond the width are 0 in all three, so that equal levels
// compare equal.
struct CBusValue {
    std::uint64_t value = 0;
    std::uint64_t undefined = 0;
    std::uint64_t open = 0;

    friend bool operator==(const CBusValue&, const CBusValue&) = default;
};

constexpr std::uint64_t WidthMask(int width) {
    return width >= MAX_BUS_WIDTH ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// Every bit of `width` at `level`.
constexpr CBusValue BusOfLevel(int level, int width) {
    const std::uint64_t mask = WidthMask(width);
    switch (level) {
        case LEVEL_HIGH:
            return {mask, 0, 0};
        case LEVEL_UNDEFINED:
            return {0, mask, 0};
        case LEVEL_OPEN:
            return {0, 0, mask};
        default:
            return {};
    }
}

// The defined value `bits`, cut to `width`.
constexpr CBusValue BusOfBits(std::uint64_t bits, int width) {
    return {bits & WidthMask(width), 0, 0};
}

// Bits that are neither open nor undefined.
constexpr std::uint64_t DefinedBits(const CBusValue& v, int width) {
    return WidthMask(width) & ~(v.undefined | v.open);
}

constexpr bool IsDefined(const CBusValue& v) {
    return (v.undefined | v.open) == 0;
}

constexpr int BitLevel(const CBusValue& v, int bit) {
    const std::uint64_t b = std::uint64_t{1} << bit;
    return (v.open & b) != 0        ? LEVEL_OPEN
           : (v.undefined & b) != 0 ? LEVEL_UNDEFINED
           : (v.value & b) != 0     ? LEVEL_HIGH
                                    : LEVEL_LOW;
}

constexpr void SetBitLevel(CBusValue& v, int bit, int level) {
    const std::uint64_t b = std::uint64_t{1} << bit;
    v.value &= ~b;
    v.undefined &= ~b;
    v.open &= ~b;
    switch (level) {
        case LEVEL_HIGH:
            v.value |= b;
            break;
        case LEVEL_UNDEFINED:
            v.undefined |= b;
            break;
        case LEVEL_OPEN:
            v.open |= b;
            break;
        default:
            break;
    }
}

// Negation per bit, as InvertLevel: defined bits flip, undefined and open ones stay.
constexpr CBusValue InvertBus(const CBusValue& v, int width) {
    return {v.value ^ DefinedBits(v, width), v.undefined, v.open};
}
