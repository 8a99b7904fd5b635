/*
 * Checks how bus values are written as hex, unsigned, signed and binary text, and how numbers are
 * read from text. Bits builds a value from a string of levels; that same string is also the
 * expected binary text, and its length is the bus width. In the parsing table nullopt marks a text
 * that must be refused for the given width.
 */
#include "sim/busformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Bits given most significant first as 0, 1, X (undefined) or Z (open).
CBusValue Bits(const std::string& text) {
    CBusValue v;
    const int width = static_cast<int>(text.size());
    for (int i = 0; i < width; ++i) {
        const char c = text[i];
        // The first character sets the highest bit: in "10110" index 0 goes to bit 4. A character
        // other than 1, X or Z counts as low.
        SetBitLevel(v, width - 1 - i,
                    c == '1'   ? LEVEL_HIGH
                    : c == 'X' ? LEVEL_UNDEFINED
                    : c == 'Z' ? LEVEL_OPEN
                               : LEVEL_LOW);
    }
    return v;
}

struct FormatCase {
    std::string bits;
    std::string hex;
    std::string unsignedText;
    std::string signedText;
};

class BusFormatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BusFormatting, WritesEachFormatAndMarksUnknownDigits) {
    const FormatCase& c = GetParam();
    const CBusValue v = Bits(c.bits);
    const int width = static_cast<int>(c.bits.size());
    EXPECT_EQ(FormatBus(v, width, FORMAT_HEX), c.hex);
    EXPECT_EQ(FormatBus(v, width, FORMAT_UNSIGNED), c.unsignedText);
    EXPECT_EQ(FormatBus(v, width, FORMAT_SIGNED), c.signedText);
    EXPECT_EQ(FormatBus(v, width, FORMAT_BINARY), c.bits);
    // FormattedLength is an upper bound for the width, not the length of this text: "42" has two
    // characters where 8 bits allow three.
    EXPECT_LE(static_cast<int>(c.hex.size()), FormattedLength(width, FORMAT_HEX));
    EXPECT_LE(static_cast<int>(c.unsignedText.size()), FormattedLength(width, FORMAT_UNSIGNED));
    EXPECT_LE(static_cast<int>(c.signedText.size()), FormattedLength(width, FORMAT_SIGNED));
}

// The five bits 10110 are 22 unsigned and 22 - 32 = -10 signed. In "1X00Z000" the upper hex digit
// has an undefined bit and becomes X, the lower has an open one and becomes Z; the decimal texts
// shrink to a single X, so undefined outranks open.
INSTANTIATE_TEST_SUITE_P(
    Values, BusFormatting,
    ::testing::Values(
        FormatCase{"00101010", "2A", "42", "42"}, FormatCase{"11111111", "FF", "255", "-1"},
        FormatCase{"10000000", "80", "128", "-128"},
        // A top digit of fewer than four bits.
        FormatCase{"10110", "16", "22", "-10"}, FormatCase{"1X00Z000", "XZ", "X", "X"},
        FormatCase{"0Z000001", "Z1", "Z", "Z"},
        FormatCase{std::string(64, '1'), std::string(16, 'F'), "18446744073709551615", "-1"},
        FormatCase{"1" + std::string(63, '0'), "8" + std::string(15, '0'), "9223372036854775808",
                   "-9223372036854775808"}));

TEST(BusFormatting, FormattedLengthHoldsTheLongestText) {
    // The longest 8-bit texts are "255" and "-128"; nine bits need a third hex digit for the one
    // left over.
    EXPECT_EQ(FormattedLength(8, FORMAT_UNSIGNED), 3);
    EXPECT_EQ(FormattedLength(8, FORMAT_SIGNED), 4);
    EXPECT_EQ(FormattedLength(64, FORMAT_SIGNED), 20);
    EXPECT_EQ(FormattedLength(9, FORMAT_HEX), 3);
    EXPECT_EQ(FormattedLength(12, FORMAT_BINARY), 12);
}

TEST(BusFormatting, FormatNamesGoBothWays) {
    for (int format : {FORMAT_UNSIGNED, FORMAT_HEX, FORMAT_SIGNED, FORMAT_BINARY})
        EXPECT_EQ(FormatFromName(FormatName(format)), format);
    EXPECT_EQ(FormatFromName("Hex"), -1);
    EXPECT_EQ(FormatFromName(""), -1);
}

struct ParseCase {
    const char* text;
    int width;
    std::optional<std::uint64_t> value;
};

class BusNumberParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BusNumberParsing, TakesDecimalHexAndBinaryThatFit) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseBusNumber(c.text, c.width), c.value) << c.text;
}

// The refused numbers are just too large: 256 needs nine bits, 0b10000 needs five, and
// 18446744073709551616 is 2^64, which would wrap to 0 if overflow went unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Texts, BusNumberParsing,
    ::testing::Values(ParseCase{"42", 8, 42}, ParseCase{" 0x1F ", 8, 0x1F},
                      ParseCase{"0XfF", 8, 0xFF}, ParseCase{"0b0101", 4, 5},
                      ParseCase{"256", 8, std::nullopt}, ParseCase{"0x100", 8, std::nullopt},
                      ParseCase{"0b10000", 4, std::nullopt}, ParseCase{"-1", 8, std::nullopt},
                      ParseCase{"0x", 8, std::nullopt}, ParseCase{"", 8, std::nullopt},
                      ParseCase{"12a", 8, std::nullopt}, ParseCase{"0b102", 8, std::nullopt},
                      ParseCase{"0xFFFFFFFFFFFFFFFF", 64, ~std::uint64_t{0}},
                      ParseCase{"18446744073709551616", 64, std::nullopt}));

}  // namespace
