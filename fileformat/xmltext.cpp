/*
 * Makes text fit for XML in two ways. One builds an escaped copy of a single string, markup
 * included; the other repairs a finished document in place and leaves its markup alone. Both share
 * the test for forbidden control bytes and the reference that takes their place. Escaping twice
 * alters the text, "&amp;" becoming "&amp;amp;", while repairing twice changes nothing more.
 */
#include "fileformat/xmltext.h"

#include <cstdio>

namespace {

const char REPLACEMENT[] = "&#xFFFD;";

bool IsForbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

bool IsUndefinedInAnsi(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

}  // namespace

std::string XmlEscapeAnsi(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\t':
                escaped += "&#9;";
                break;
            case '\n':
                escaped += "&#10;";
                break;
            case '\r':
                escaped += "&#13;";
                break;
            default:
                if (IsForbiddenControl(byte)) {
                    escaped += REPLACEMENT;
                } else if (IsUndefinedInAnsi(byte)) {
                    char reference[8];
                    // The unsigned byte keeps 0x81 from being sign-extended, giving "&#x81;": six
                    // characters and the terminator, within the eight.
                    std::snprintf(reference, sizeof reference, "&#x%X;", byte);
                    escaped += reference;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

void ReplaceXmlForbiddenBytes(std::string& utf8) {
    std::size_t forbidden = 0;
    for (const char c : utf8) {
        forbidden += IsForbiddenControl(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    if (forbidden == 0) {
        return;
    }
    std::string replaced;
    // Each forbidden byte grows from one character to eight, by seven; sizeof also counts the
    // terminator, hence minus 2. Three such bytes in 100 reserve 121.
    replaced.reserve(utf8.size() + forbidden * (sizeof REPLACEMENT - 2));
    for (const char c : utf8) {
        if (IsForbiddenControl(static_cast<unsigned char>(c))) {
            replaced += REPLACEMENT;
        } else {
            replaced += c;
        }
    }
    utf8.swap(replaced);
}
