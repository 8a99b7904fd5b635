#pragma once

#include <QPainter>
#include <QPoint>
#include <QRgb>
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <optional>

#include "draw/geometry.h"

// The image under a painter when pixels can be written straight into it: 32 bits of a known
// layout, no clip, a whole-pixel translation and the image's whole pixel ratio; a logical
// point lands at point * ratio + shift. A view reduced to a half or a quarter (`shrink` 2 or
// 4, ratio 1) puts a logical point at (point + shift) / shrink, rounded down, and every shape
// covers at least the pixels it touches. Every write is clipped to the image.
class CDirectPixels {
public:
    // Nothing when the painter's device or state does not allow direct writes.
    static std::optional<CDirectPixels> Find(const QPainter& painter);

    // The logical rectangle from (left, top) up to, not including, (right, bottom).
    void FillSpan(int left, int top, int right, int bottom, QRgb color) const;
    // One logical pixel; only at ratio 1.
    void SetPixel(int x, int y, QRgb color) const;
    // The pixels of a diagonal from `from` towards `to`, the end point left out; false, with
    // nothing written, unless it lies wholly inside the image. Only at ratio 1, not reduced.
    bool Diagonal(CPoint from, CPoint to, QRgb color) const;

    // Rounds towards minus infinity; reduced views map negative coordinates too.
    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    uchar* bits;
    qsizetype stride;
    int width;
    int height;
    int ratio;
    QPoint shift;
    int shrink = 1;

private:
    // Device rows y0 to y1, columns x0 to x1, already clipped.
    void FillRows(int x0, int y0, int x1, int y1, QRgb color) const;
};

// Inline: the painting of a level writes hundreds of thousands of tiny spans and diagonals.
inline void CDirectPixels::FillSpan(int left, int top, int right, int bottom, QRgb color) const {
    if (shrink != 1) {
        // Reduced: the pixels the span touches, at least one.
        const int k = shrink;
        FillRows(std::max(FloorDiv(left + shift.x(), k), 0),
                 std::max(FloorDiv(top + shift.y(), k), 0),
                 std::min(FloorDiv(right - 1 + shift.x(), k) + 1, width),
                 std::min(FloorDiv(bottom - 1 + shift.y(), k) + 1, height), color);
        return;
    }
    const int r = ratio;
    FillRows(std::max(left * r + shift.x(), 0), std::max(top * r + shift.y(), 0),
             std::min(right * r + shift.x(), width), std::min(bottom * r + shift.y(), height),
             color);
}

inline void CDirectPixels::FillRows(int x0, int y0, int x1, int y1, QRgb color) const {
    if (x1 <= x0) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        if (x1 - x0 < 16) {
            std::fill(line + x0, line + x1, color);
        } else {
            // The library's wide stores for the bodies and the background.
            std::wmemset(reinterpret_cast<wchar_t*>(line + x0), static_cast<wchar_t>(color),
                         x1 - x0);
        }
    }
}

inline void CDirectPixels::SetPixel(int x, int y, QRgb color) const {
    const int ix = shrink == 1 ? x + shift.x() : FloorDiv(x + shift.x(), shrink);
    const int iy = shrink == 1 ? y + shift.y() : FloorDiv(y + shift.y(), shrink);
    if (ix >= 0 && iy >= 0 && ix < width && iy < height) {
        reinterpret_cast<QRgb*>(bits + iy * stride)[ix] = color;
    }
}

inline bool CDirectPixels::Diagonal(CPoint from, CPoint to, QRgb color) const {
    // One pixel per row: inside the image it needs no check per pixel.
    const int steps = std::abs(to.x - from.x);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    const int x0 = from.x + shift.x(), y0 = from.y + shift.y();
    const int x1 = x0 + (steps - 1) * sx, y1 = y0 + (steps - 1) * sy;
    if (std::min(x0, x1) < 0 || std::max(x0, x1) >= width || std::min(y0, y1) < 0 ||
        std::max(y0, y1) >= height) {
        return false;
    }
    QRgb* pixel = reinterpret_cast<QRgb*>(bits + y0 * stride) + x0;
    const qsizetype step = sx + sy * (stride / qsizetype(sizeof(QRgb)));
    for (int i = 0; i < steps; ++i, pixel += step) {
        *pixel = color;
    }
    return true;
}
