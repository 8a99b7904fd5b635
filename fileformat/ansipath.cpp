/*
 * Converts file paths and text between UTF-8 and Windows-1252 with a hand-written decoder and
 * encoder. Both directions share one table for the bytes 0x80 to 0x9F, the only range where the
 * code page and Unicode differ. Going to bytes, a path is taken as UTF-8, decoded one code point
 * at a time and looked up in the table; going back, each byte becomes a code point that is written
 * out as UTF-8.
 */
#include "fileformat/ansipath.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; zero where the code page assigns nothing.
constexpr std::array<std::uint16_t, 32> HIGH_CONTROLS = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToAnsi(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is
    // entry 25 and becomes 0x99.
    for (std::size_t i = 0; i < HIGH_CONTROLS.size(); ++i) {
        if (HIGH_CONTROLS[i] != 0 && HIGH_CONTROLS[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong
        // two-byte forms. Refusing them here is why the later minimum check needs no case for
        // length 2.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || i + length > utf8.size()) {
            return std::nullopt;
        }
        // The mask keeps the payload bits of the lead. For E2 82 AC the length is 3 and the mask
        // 0x0F, so the code goes 0x2, 0x82, 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are no UTF-8.
        const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return std::nullopt;
        }
        result += ToAnsi(code);
        i += length;
    }
    return result;
}

std::string PathToAnsi(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    const std::string_view bytes(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    // A path the system gives is UTF-8; bytes that are not are taken one by one.
    if (std::optional<std::string> ansi = Utf8ToAnsi(bytes)) {
        return *ansi;
    }
    // The fallback covers the whole path: one bad sequence leaves all its bytes unconverted, so
    // the two encodings are never mixed.
    return std::string(bytes);
}

std::filesystem::path AnsiToPath(std::string_view ansi) {
    std::u8string utf8;
    utf8.reserve(ansi.size());
    for (const char ch : ansi) {
        const auto byte = static_cast<unsigned char>(ch);
        char32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0 && HIGH_CONTROLS[byte - 0x80] != 0)
            code = HIGH_CONTROLS[byte - 0x80];
        if (code < 0x80) {
            utf8 += static_cast<char8_t>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char8_t>(0xC0 | (code >> 6));
            utf8 += static_cast<char8_t>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, because the largest code in the table is 0x2122. Byte 0x80
            // becomes 0x20AC and is written as E2 82 AC.
            utf8 += static_cast<char8_t>(0xE0 | (code >> 12));
            utf8 += static_cast<char8_t>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char8_t>(0x80 | (code & 0x3F));
        }
    }
    return std::filesystem::path(utf8);
}
