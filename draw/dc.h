#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "draw/geometry.h"

// An RGB colour as 0x00BBGGRR, the way the drawing code names colours.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return c & 0xFF;
}
constexpr int GetGValue(COLORREF c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

constexpr COLORREF COLOR_GREY = RGB(192, 192, 192);
constexpr COLORREF COLOR_RED = RGB(255, 0, 0);
constexpr COLORREF COLOR_BLACK = RGB(0, 0, 0);
constexpr COLORREF COLOR_WHITE = RGB(255, 255, 255);

// Solid, one unit wide; `null` draws no outline.
struct CPen {
    COLORREF color = COLOR_BLACK;
    bool null = false;
    friend bool operator==(const CPen&, const CPen&) = default;
};

// Solid fill; `null` leaves the inside of shapes untouched.
struct CBrush {
    COLORREF color = COLOR_WHITE;
    bool null = false;
    friend bool operator==(const CBrush&, const CBrush&) = default;
};

// A point font. Escapement in tenths of a degree counter-clockwise: 2700 runs the text
// downwards with the glyph tops facing right.
struct CFont {
    std::string face = "Arial";
    int pointSize = 8;
    int escapement = 0;
    bool bold = false;
    friend bool operator==(const CFont&, const CFont&) = default;
};

// Text alignment: the reference point is the top-left or the top-right of the text cell,
// in the text's own direction.
constexpr int TA_LEFT_TOP = 0;
constexpr int TA_RIGHT_TOP = 2;

constexpr int BK_TRANSPARENT = 1;
constexpr int BK_OPAQUE = 2;

// Raster operations for drag feedback: drawing twice in inverting mode restores the picture.
constexpr int ROP_COPY = 13;
constexpr int ROP_NOT = 6;

// The drawing surface every picture goes through. The Select/Set operations return what
// was selected before, so that callers can restore it before they return.
class CDC {
public:
    virtual ~CDC() = default;

    virtual CPen SelectPen(const CPen& pen) = 0;
    virtual CBrush SelectBrush(const CBrush& brush) = 0;
    virtual CFont SelectFont(const CFont& font) = 0;
    virtual int SetTextAlign(int align) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual int SetROP2(int rop) = 0;

    // Outline with the current pen, inside with the current brush; right and bottom excluded.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void Polygon(const CPoint* points, int count) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the current point up to, not including, (x, y); (x, y) becomes current.
    virtual void LineTo(int x, int y) = 0;
    // A raised inner edge on all four sides of the rectangle.
    virtual void DrawEdgeRaisedInner(const CRect& rect) = 0;
    virtual void FillSolidRect(const CRect& rect, COLORREF color) = 0;
    virtual void SetPixel(int x, int y, COLORREF color) = 0;

    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // One line, centred horizontally and vertically in the rectangle.
    virtual void DrawTextCentered(const CRect& rect, const std::string& text) = 0;
    // Measured in the font selected now.
    virtual CSize GetTextExtent(const std::string& text) = 0;

    // The part of the logical plane that needs drawing; painting skips what lies outside.
    virtual CRect GetClipBox() const = 0;
    // Device pixels per logical unit on the target: 1 unless a zoomed view (or a screen of
    // more pixels per point) draws through it.
    virtual double GetScale() const { return 1.0; }
};

// Below this many pixels the capitals of a text are a smear, no longer letters.
constexpr double MIN_READABLE_TEXT_PIXELS = 6.0;

// Whether a text in `font` comes out readable on `dc`: its capitals, about 0.72 of the point
// size at 96 dots per inch, at least MIN_READABLE_TEXT_PIXELS high. 8 points are so from
// 80 % of the original size on.
inline bool IsTextReadable(const CDC& dc, const CFont& font) {
    return font.pointSize * (96.0 / 72.0) * 0.72 * dc.GetScale() >= MIN_READABLE_TEXT_PIXELS;
}

// Something drawn into whatever context it is given: the screen, a bitmap, an SVG document.
using DrawFunction = std::function<void(CDC&)>;
