#include "editor/qt/offscreenimage.h"

#include <cmath>
#include <utility>

namespace {

// The image of the last paint on this thread: the next paint of the same size draws into
// it again instead of allocating and mapping megabytes afresh.
QImage& SpareImage() {
    thread_local QImage spare;
    return spare;
}

}  // namespace

COffscreenImage::COffscreenImage(QPainter& target, qreal scale)
    : m_target(target), m_scale(scale) {}

CDC* COffscreenImage::Begin(const CRect& area) {
    m_rcArea = area;
    const qreal ratio = m_target.device()->devicePixelRatioF();
    const qreal pixels = ratio * m_scale;
    // Zoomed, the area's corner may fall between two pixels. The image starts at the pixel
    // below it and its picture is shifted by the rest, so every paint puts a line on the same
    // pixels wherever its area began: a wire never shows two strokes after partial repaints.
    const QPointF corner = m_target.worldTransform().map(QPointF(area.left, area.top));
    m_ptImage =
        QPoint(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
    const QPointF rest = corner - QPointF(m_ptImage);
    const QSize size(
        std::max(1, static_cast<int>(std::ceil(area.Width() * pixels + rest.x() * ratio))),
        std::max(1, static_cast<int>(std::ceil(area.Height() * pixels + rest.y() * ratio))));
    // Let go of the previous picture first, so that the spare is not shared with it.
    m_image = QImage();
    QImage& spare = SpareImage();
    if (spare.size() == size && spare.isDetached()) {
        m_image = std::move(spare);
        spare = QImage();
    } else {
        m_image = QImage(size, QImage::Format_RGB32);
    }
    m_image.setDevicePixelRatio(ratio);
    m_painter.begin(&m_image);
    m_painter.translate(rest);
    if (m_scale != 1)
        m_painter.scale(m_scale, m_scale);
    m_painter.translate(-area.left, -area.top);
    m_dc.emplace(m_painter);
    return &*m_dc;
}

void COffscreenImage::End() {
    m_dc.reset();
    m_painter.end();
    m_target.save();
    // The image holds the picture at the target's scale already: it goes on pixel for pixel.
    m_target.resetTransform();
    m_target.setCompositionMode(QPainter::CompositionMode_Source);
    m_target.drawImage(m_ptImage, m_image);
    m_target.restore();
    SpareImage() = m_image;
}
