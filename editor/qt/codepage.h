#pragma once

#include <QString>
#include <string>

// The model keeps strings as Windows-1252 bytes, exactly as files store them; these two
// are the one crossing between those bytes and Qt's text.

// Every byte maps to one character; the five bytes the code page leaves unassigned map to
// the control characters of the same value, so that any byte string survives a round trip.
QString FromAnsi(const std::string& bytes);

// Characters the code page cannot hold become '?'.
std::string ToAnsi(const QString& text);
