/*
 * Decides whether a painter's target can be written to directly, and with which scale and shift.
 * Reduced views are tried first, then whole pixel ratios; any other state gives nullopt.
 */
#include "editor/qt/directpixels.h"

#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdlib>

std::optional<CDirectPixels> CDirectPixels::Find(const QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device->devType() != QInternal::Image || painter.hasClipping()) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    // All three formats use 32 bits per pixel and hold an opaque color as the same value.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return std::nullopt;
    }
    const qreal ratio = image->devicePixelRatio();
    const QTransform t = painter.combinedTransform();
    for (int shrink : {2, 4}) {
        // The shift is kept in logical units: at half size a translation of 1.5 becomes 3, and
        // point 5 lands at (5 + 3) / 2 = 4. Exact comparison works because 1/2 and 1/4 have exact
        // binary forms.
        const qreal dx = t.dx() * shrink, dy = t.dy() * shrink;
        if (ratio == 1 && t.type() <= QTransform::TxScale && t.m11() == 1.0 / shrink &&
            t.m22() == 1.0 / shrink && dx == std::floor(dx) && dy == std::floor(dy)) {
            return CDirectPixels{image->bits(),
                                 image->bytesPerLine(),
                                 image->width(),
                                 image->height(),
                                 1,
                                 QPoint(static_cast<int>(dx), static_cast<int>(dy)),
                                 shrink};
        }
    }
    // Types above TxScale rotate, shear or project.
    if (ratio < 1 || ratio != std::floor(ratio) || t.type() > QTransform::TxScale ||
        t.m11() != ratio || t.m22() != ratio || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy())) {
        return std::nullopt;
    }
    return CDirectPixels{
        image->bits(),           image->bytesPerLine(),
        image->width(),          image->height(),
        static_cast<int>(ratio), QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()))};
}
