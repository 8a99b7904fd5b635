#pragma once

#include <string>

#include "model/compactstring.h"

constexpr int STATUS_COMPACT = 0;
constexpr int STATUS_VISIBLE = 1;
constexpr int STATUS_INVISIBLE = 2;

// The placement record of a component. Strings hold Windows-1252 bytes as stored in files.
struct CComponentFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int minWidth = 0;
    int minHeight = 0;
    CCompactString id;
    CCompactString name;
    CCompactString link;
    int rotation = 0;
    int status = STATUS_COMPACT;

    CComponentFrame() = default;
    CComponentFrame(int px, int py) : x(px), y(py) {}
};
