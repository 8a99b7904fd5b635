#pragma once

#include <cstdlib>

#include "draw/dc.h"

// How buses look. While simulating a bus shows whether all its bits are defined (green), some
// bit is undefined (grey, as an undefined wire) or, with none undefined, some bit is open
// (blue); whatever meets pins of other widths is orange.
constexpr COLORREF COLOR_BUS_DEFINED = RGB(0, 128, 0);
constexpr COLORREF COLOR_BUS_UNDEFINED = COLOR_GREY;
constexpr COLORREF COLOR_BUS_OPEN = RGB(0, 96, 255);
constexpr COLORREF COLOR_WIDTH_ERROR = RGB(255, 128, 0);

// A line three units wide in the current pen: the line and one beside it on either side,
// offset across its main direction. The pens stay one unit wide, so every context draws it.
inline void DrawThickLine(CDC* dc, CPoint a, CPoint b) {
    const bool flat = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    for (int d = -1; d <= 1; ++d) {
        const int dx = flat ? 0 : d;
        const int dy = flat ? d : 0;
        dc->MoveTo(a.x + dx, a.y + dy);
        dc->LineTo(b.x + dx, b.y + dy);
    }
}

// The mark of a pin or wire end where widths disagree: a filled orange square of 7 units.
inline void DrawWidthErrorMark(CDC* dc, CPoint p) {
    dc->FillSolidRect(CRect{p.x - 3, p.y - 3, p.x + 4, p.y + 4}, COLOR_WIDTH_ERROR);
}
