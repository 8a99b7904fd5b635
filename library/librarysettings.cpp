/*
 * Turns a part's settings into one line of `key=value` pairs and back, and keeps the numbers in
 * range. Writing leaves out defaults and escapes the file name; reading splits at commas first and
 * unescapes afterwards, which works because an escaped name holds no comma. Reading changes only
 * the fields named, so the caller must pass in default settings to get back what was written. It
 * clamps at the end, once all fields are in.
 */
#include "library/librarysettings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Bytes a file name may hold that would end a value, a pair or the attribute, or that the
// file's code page could change.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == ',' || c == '"' || c == '&' || c == '<' ||
           c == '>' || c == '=';
}

// Replaces each such byte by % and two hex digits: "a,b" becomes "a%2Cb", as the comma is 0x2C.
// The % itself is escaped too, so Unescape can take every % as the start of a code.
std::string Escape(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A plain char may be negative for bytes from 0x80 on; unsigned, the shift below gives a
        // digit index of 0 to 15.
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

bool Unescape(std::string_view text, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // Both digits must still be there: "%4" at the end fails, while "%41" gives the byte 0x41.
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

template <class T>
bool ParseNumber(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    // The number must fill the whole text: "12x" stops at the x and fails, as do an empty text and
    // a value too large for the type.
    return result.ec == std::errc() && result.ptr == end;
}

// A yes/no field: `on` or `off` exactly.
bool ParseFlag(std::string_view text, std::string_view on, std::string_view off, bool* flag) {
    if (text != on && text != off)
        return false;
    *flag = text == on;
    return true;
}

}  // namespace

void ClampSettings(CLibrarySettings* s) {
    s->width = std::clamp(s->width, 1, 64);
    s->inputs = std::clamp(s->inputs, 2, 32);
    s->selectBits = std::clamp(s->selectBits, 1, 6);
    s->addressBits = std::clamp(s->addressBits, 1, 24);
    s->targetWidth = std::clamp(s->targetWidth, 1, 64);
    // Needs the width clamped above. With width 4 a maximum of 20 becomes 15, and 0 stays 0. Width
    // 64 is left out because shifting a 64-bit number by 64 is undefined, and there every maximum
    // fits.
    if (s->width < 64)
        s->maximum = std::min(s->maximum, (std::uint64_t{1} << s->width) - 1);
}

std::string SettingsToText(const CLibrarySettings& s, unsigned mask) {
    const CLibrarySettings defaults;
    std::string text;
    auto add = [&text](const char* key, const std::string& value) {
        if (!text.empty())
            text += ',';
        text += key;
        text += '=';
        text += value;
    };
    if ((mask & SETTING_WIDTH) != 0 && s.width != defaults.width)
        add("width", std::to_string(s.width));
    if ((mask & SETTING_INPUTS) != 0 && s.inputs != defaults.inputs)
        add("inputs", std::to_string(s.inputs));
    if ((mask & SETTING_SELECT) != 0 && s.selectBits != defaults.selectBits)
        add("select", std::to_string(s.selectBits));
    if ((mask & SETTING_ADDRESS) != 0 && s.addressBits != defaults.addressBits)
        add("address", std::to_string(s.addressBits));
    if ((mask & SETTING_TARGET) != 0 && s.targetWidth != defaults.targetWidth)
        add("target", std::to_string(s.targetWidth));
    if ((mask & SETTING_EDGE) != 0 && s.fallingEdge)
        add("edge", "falling");
    if ((mask & SETTING_SIGNED) != 0 && s.signedValues)
        add("signed", "1");
    if ((mask & SETTING_DIRECTION) != 0 && s.countDown)
        add("down", "1");
    if ((mask & SETTING_MAXIMUM) != 0 && s.maximum != defaults.maximum)
        add("max", std::to_string(s.maximum));
    if ((mask & SETTING_FILE) != 0 && !s.file.empty())
        add("file", Escape(s.file));
    // The load flag has no mask bit of its own; it goes with the file's, and is written even when
    // the name is empty.
    if ((mask & SETTING_FILE) != 0 && s.loadAtStart)
        add("load", "1");
    return text;
}

bool SettingsFromText(const std::string& text, CLibrarySettings* s, std::string* words,
                      std::string* error) {
    words->clear();
    bool good = true;
    // Keeps the first bad pair only, while the loop goes on to read the rest. `error` stays
    // untouched when nothing fails.
    auto fail = [&good, error](std::string_view pair) {
        if (good)
            *error = std::string(pair);
        good = false;
    };
    std::string_view rest(text);
    while (!rest.empty()) {
        // Checked before the split at commas, because the words run to the end of the text; a pair
        // behind them would be taken as part of them.
        if (rest.substr(0, sizeof(WORDS_KEY) - 1) == WORDS_KEY) {
            *words = std::string(rest.substr(sizeof(WORDS_KEY) - 1));
            break;
        }
        const std::size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        // Without a further comma the rest becomes empty, which ends the loop; a single comma at
        // the end is therefore accepted.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            fail(pair);
            continue;
        }
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        bool read = true;
        if (key == "width")
            read = ParseNumber(value, &s->width);
        else if (key == "inputs")
            read = ParseNumber(value, &s->inputs);
        else if (key == "select")
            read = ParseNumber(value, &s->selectBits);
        else if (key == "address")
            read = ParseNumber(value, &s->addressBits);
        else if (key == "target")
            read = ParseNumber(value, &s->targetWidth);
        else if (key == "edge")
            read = ParseFlag(value, "falling", "rising", &s->fallingEdge);
        else if (key == "signed")
            read = ParseFlag(value, "1", "0", &s->signedValues);
        else if (key == "down")
            read = ParseFlag(value, "1", "0", &s->countDown);
        else if (key == "max")
            read = ParseNumber(value, &s->maximum);
        else if (key == "file")
            read = Unescape(value, &s->file);
        else if (key == "load")
            read = ParseFlag(value, "1", "0", &s->loadAtStart);
        else
            read = false;
        if (!read)
            fail(pair);
    }
    // Done last, since `max` is limited by the width and the pairs may come in any order. It also
    // runs after a failed pair; a number merely out of range is clamped without being reported.
    ClampSettings(s);
    return good;
}
