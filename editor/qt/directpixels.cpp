#include "editor/qt/directpixels.h"

#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

std::optional<CDirectPixels> CDirectPixels::Find(const QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device->devType() != QInternal::Image || painter.hasClipping()) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return std::nullopt;
    }
    const qreal ratio = image->devicePixelRatio();
    const QTransform t = painter.combinedTransform();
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

void CDirectPixels::FillSpan(int left, int top, int right, int bottom, QRgb color) const {
    const int r = ratio;
    const int x0 = std::max(left * r + shift.x(), 0);
    const int x1 = std::min(right * r + shift.x(), width);
    const int y0 = std::max(top * r + shift.y(), 0);
    const int y1 = std::min(bottom * r + shift.y(), height);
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

void CDirectPixels::SetPixel(int x, int y, QRgb color) const {
    const int ix = x + shift.x(), iy = y + shift.y();
    if (ix >= 0 && iy >= 0 && ix < width && iy < height) {
        reinterpret_cast<QRgb*>(bits + iy * stride)[ix] = color;
    }
}

bool CDirectPixels::Diagonal(CPoint from, CPoint to, QRgb color) const {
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
