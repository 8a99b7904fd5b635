#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A path as Windows-1252 bytes for a message; characters the code page lacks become '?'.
std::string PathToAnsi(const std::filesystem::path& path);

// Text that is valid UTF-8 as Windows-1252 bytes (characters the code page lacks become '?');
// nothing when the bytes are no valid UTF-8, so the caller can take them as they are.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// Windows-1252 bytes (a name the model holds) as a path; bytes the code page leaves unassigned
// stand for themselves.
std::filesystem::path AnsiToPath(std::string_view ansi);
