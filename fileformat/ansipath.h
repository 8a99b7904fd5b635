#pragma once

#include <filesystem>
#include <string>

// A path as Windows-1252 bytes for a message; characters the code page lacks become '?'.
std::string PathToAnsi(const std::filesystem::path& path);
