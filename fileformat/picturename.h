#pragma once

#include <string>

// Whether a file name asks for a PNG or an SVG picture, or a value change dump (the extension
// in any case).
bool IsPngName(const std::string& path);
bool IsSvgName(const std::string& path);
bool IsVcdName(const std::string& path);
