#pragma once

#include <string>

// Whether a file name asks for a PNG or an SVG picture (the extension in either case).
bool IsPngName(const std::string& path);
bool IsSvgName(const std::string& path);
