#pragma once

#include <string>
#include <string_view>

// Text for XML documents we write (JUnit reports, pictures) that stays well formed whatever
// bytes a name holds.
//
// Markup characters become references, and so do tab, CR and LF (an attribute would turn them
// into blanks). Bytes no XML 1.0 document may hold, even as a reference (the control
// characters but tab, CR and LF), become U+FFFD, the replacement character.

// For a document declared as windows-1252, whose strings hold that code page's bytes: the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) would stop a decoder,
// so they are written as references to the characters they stand for in Unicode's first 256.
std::string XmlEscapeAnsi(std::string_view text);

// For a UTF-8 document made elsewhere (the toolkit's SVG): every raw control byte XML 1.0
// forbids becomes a reference to U+FFFD. Multi-byte sequences never hold such a byte.
void ReplaceXmlForbiddenBytes(std::string& utf8);
