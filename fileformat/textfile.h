#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text files as the circuit files, RAM and shift-register data files keep them: in memory
// every line ends in a line feed, on disk in carriage return and line feed on every platform.

// The largest file ReadTextFile reads: far beyond any circuit the editor can hold, well
// below what positions in int can count.
constexpr std::uintmax_t MAX_TEXT_FILE_BYTES = std::uintmax_t{1} << 30;

// The file's bytes with each CR LF turned into LF (a lone LF is kept); false when it cannot
// be read, is no regular file (a device, a FIFO, a folder) or is larger than
// MAX_TEXT_FILE_BYTES.
bool ReadTextFile(const std::string& path, std::string& text);
// Writes `text` with each LF turned into CR LF through CReplacingFile: false when the
// file cannot be written whole, and an old file then stays as it was.
bool WriteTextFile(const std::string& path, const std::string& text);

std::string ToCrLf(std::string_view text);
std::string FromCrLf(const std::string& text);
