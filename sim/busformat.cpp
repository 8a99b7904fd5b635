/*
 * Turns bus values into text and typed numbers back into bits. FormatBus picks the writer by
 * format; hex and binary build their text from DigitOf, while decimal tests the whole width at
 * once, since one unknown bit spoils the entire number. FormattedLength must follow the same
 * choice of cases as FormatBus.
 */
#include "sim/busformat.h"

#include <cctype>
#include <charconv>

namespace {

char DigitOf(const CBusValue& v, int firstBit, int bits) {
    const std::uint64_t mask = WidthMask(bits) << firstBit;
    if ((v.undefined & mask) != 0)
        return 'X';
    if ((v.open & mask) != 0)
        return 'Z';
    // Callers ask for at most four bits, so the shifted value stays within the 16 digits.
    return "0123456789ABCDEF"[(v.value & mask) >> firstBit];
}

}  // namespace

std::string BusToHex(const CBusValue& v, int width) {
    std::string text;
    // Starts at the lowest bit of the top digit: width 10 visits 8, 4 and 0, and the top digit
    // covers only the 2 bits left.
    for (int first = (width - 1) / 4 * 4; first >= 0; first -= 4) {
        const int bits = width - first < 4 ? width - first : 4;
        text += DigitOf(v, first, bits);
    }
    return text;
}

std::string BusToBinary(const CBusValue& v, int width) {
    std::string text;
    for (int bit = width - 1; bit >= 0; --bit) text += DigitOf(v, bit, 1);
    return text;
}

std::string BusToDecimal(const CBusValue& v, int width, bool isSigned) {
    const std::uint64_t mask = WidthMask(width);
    if ((v.undefined & mask) != 0)
        return "X";
    if ((v.open & mask) != 0)
        return "Z";
    const std::uint64_t bits = v.value & mask;
    // With width 4, bits 1101 have the sign bit set and magnitude 3, giving "-3"; 1000 gives "-8".
    if (isSigned && width > 0 && ((bits >> (width - 1)) & 1) != 0) {
        // The two's complement's magnitude, which for the most negative value is its own bits.
        const std::uint64_t magnitude = (~bits + 1) & mask;
        return "-" + std::to_string(magnitude == 0 ? bits : magnitude);
    }
    return std::to_string(bits);
}

std::string FormatBus(const CBusValue& v, int width, int format) {
    switch (format) {
        case FORMAT_HEX:
            return BusToHex(v, width);
        case FORMAT_SIGNED:
            return BusToDecimal(v, width, true);
        case FORMAT_BINARY:
            return BusToBinary(v, width);
        default:
            return BusToDecimal(v, width, false);
    }
}

int FormattedLength(int width, int format) {
    switch (format) {
        case FORMAT_HEX:
            return (width + 3) / 4;
        case FORMAT_BINARY:
            return width;
        case FORMAT_SIGNED:
            // The most negative value is the longest: width 8 needs 4 characters for "-128", and
            // width 1 needs 2 for "-1".
            return width <= 1 ? 2
                              : 1 + static_cast<int>(
                                        std::to_string(std::uint64_t{1} << (width - 1)).size());
        default:
            return static_cast<int>(std::to_string(WidthMask(width)).size());
    }
}

std::optional<std::uint64_t> ParseBusNumber(std::string_view text, int width) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    int base = 10;
    // from_chars accepts no such prefix, so it is removed here. A bare "0x" keeps base 10 and
    // fails below at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Refuses 64-bit overflow, leftover characters and values too wide: for width 4 the mask is
    // 15, so "16" is rejected.
    if (error != std::errc() || end != text.data() + text.size() ||
        (value & ~WidthMask(width)) != 0)
        return std::nullopt;
    return value;
}

namespace {
// The order must match the FORMAT_ constants, which index this table.
constexpr const char* kFormatNames[] = {"unsigned", "hex", "signed", "binary"};
}

const char* FormatName(int format) {
    return format >= 0 && format < 4 ? kFormatNames[format] : kFormatNames[0];
}

int FormatFromName(std::string_view name) {
    for (int format = 0; format < 4; ++format) {
        if (name == kFormatNames[format])
            return format;
    }
    return -1;
}
