#include "fileformat/picturename.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsPngName(const std::string& path) {
    return EndsWith(path, ".png") || EndsWith(path, ".PNG");
}

bool IsSvgName(const std::string& path) {
    return EndsWith(path, ".svg") || EndsWith(path, ".SVG");
}
