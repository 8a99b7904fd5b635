#pragma once

#include <QPainter>
#include <QPoint>
#include <QRgb>
#include <optional>

#include "draw/geometry.h"

// The image under a painter when pixels can be written straight into it: 32 bits of a known
// layout, no clip, a whole-pixel translation and the image's whole pixel ratio; a logical
// point lands at point * ratio + shift. Every write is clipped to the image.
class CDirectPixels {
public:
    // Nothing when the painter's device or state does not allow direct writes.
    static std::optional<CDirectPixels> Find(const QPainter& painter);

    // The logical rectangle from (left, top) up to, not including, (right, bottom).
    void FillSpan(int left, int top, int right, int bottom, QRgb color) const;
    // One logical pixel; only at ratio 1.
    void SetPixel(int x, int y, QRgb color) const;
    // The pixels of a diagonal from `from` towards `to`, the end point left out; false, with
    // nothing written, unless it lies wholly inside the image. Only at ratio 1.
    bool Diagonal(CPoint from, CPoint to, QRgb color) const;

    uchar* bits;
    qsizetype stride;
    int width;
    int height;
    int ratio;
    QPoint shift;
};
