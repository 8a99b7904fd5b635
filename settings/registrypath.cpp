/*
 * Splits, compares, sorts and trims registry names byte by byte. FoldChar holds the one case rule:
 * FoldKeyName applies it to a whole name, and KeyNamesEqual and SortKeyNames both compare through
 * that, so equality and order agree on case. SplitKeyPath and CutToValueBuffer work on their own.
 */
#include "settings/registrypath.h"

#include <algorithm>

namespace {

constexpr std::size_t VALUE_BUFFER_CHARS = 260;

char FoldChar(char c) {
    // Plain char may be signed, which would make the accented bytes negative and miss the range
    // test below.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') {
        return static_cast<char>(u + 0x20);
    }
    // Windows-1252 capitals with accents: 0xC0..0xDE except the multiplication sign 0xD7.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
        return static_cast<char>(u + 0x20);
    }
    return c;
}

}  // namespace

std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\') {
            if (!current.empty()) {
                parts.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

std::string FoldKeyName(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
    return folded;
}

bool KeyNamesEqual(const std::string& a, const std::string& b) {
    // Folding keeps the length, so differing sizes settle it without building two copies.
    return a.size() == b.size() && FoldKeyName(a) == FoldKeyName(b);
}

void SortKeyNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = FoldKeyName(a);
        const std::string fb = FoldKeyName(b);
        // Names differing only in case fall back to their bytes, so "RUN" comes before "Run"
        // whatever the input order.
        return fa != fb ? fa < fb : a < b;
    });
}

std::string CutToValueBuffer(std::string value) {
    if (value.size() > VALUE_BUFFER_CHARS - 1) {
        value.resize(VALUE_BUFFER_CHARS - 1);
    }
    return value;
}
