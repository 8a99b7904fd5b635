#include "fileformat/picturename.h"

namespace {

// The extension in any mix of cases: ".Svg" is as much an SVG as ".svg" and ".SVG".
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) {
        return false;
    }
    const std::size_t start = text.size() - end.size();
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = text[start + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPngName(const std::string& path) {
    return EndsWith(path, ".png");
}

bool IsSvgName(const std::string& path) {
    return EndsWith(path, ".svg");
}

bool IsVcdName(const std::string& path) {
    return EndsWith(path, ".vcd");
}
