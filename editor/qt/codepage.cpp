/*
 * Converts between Windows-1252 bytes and Qt text, one character per byte. Both directions share
 * one table for 0x80 to 0x9F: FromAnsi indexes it by byte, ToByte searches it for the code point,
 * and everything outside that range passes through by value.
 */
#include "editor/qt/codepage.h"

#include <QList>
#include <array>

namespace {

// Windows-1252 from 0x80 to 0x9F; every other byte is its Latin-1 code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToByte(char32_t code) {
    // Code points 0x80 to 0x9F are left to the table: U+0081 is found there and stays 0x81, while
    // U+0080 is not and becomes '?'. The euro sign U+20AC sits at index 0 and gives 0x80.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

QString FromAnsi(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the range test.
        auto byte = static_cast<unsigned char>(c);
        text.append(QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte));
    }
    return text;
}

std::string ToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Whole code points, not UTF-16 units, so a character outside the basic plane becomes one '?'
    // instead of two.
    for (char32_t code : text.toUcs4()) {
        bytes.push_back(ToByte(code));
    }
    return bytes;
}
