#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/busvalue.h"

// How a number display shows its value; unsigned decimal is what a display always showed.
constexpr int FORMAT_UNSIGNED = 0;
constexpr int FORMAT_HEX = 1;
constexpr int FORMAT_SIGNED = 2;
constexpr int FORMAT_BINARY = 3;

// Hex digits, most significant first, ceil(width / 4) of them. A digit with an undefined bit
// reads "X", else one with an open bit "Z", so that nothing unknown passes for a number.
std::string BusToHex(const CBusValue& v, int width);
// One digit per bit, most significant first: 0, 1, X (undefined) or Z (open).
std::string BusToBinary(const CBusValue& v, int width);
// Decimal, of the bits as an unsigned or a two's complement number; "X" (some bit
// undefined) or "Z" (some bit open, none undefined) when it is no number.
std::string BusToDecimal(const CBusValue& v, int width, bool isSigned);
// The value in one of the FORMAT_ kinds.
std::string FormatBus(const CBusValue& v, int width, int format);
// The most characters FormatBus gives for a width, so that a display can make room.
int FormattedLength(int width, int format);

// A value typed by a user: decimal, "0x1F" or "0b0101" (blanks around it allowed); nullopt
// for anything else or a number that does not fit into `width` bits.
std::optional<std::uint64_t> ParseBusNumber(std::string_view text, int width);

// The file's keyword of a format ("hex", "signed", "binary"; "unsigned" for the default),
// and the format of a keyword, -1 for none.
const char* FormatName(int format);
int FormatFromName(std::string_view name);
