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
    const QSize size(std::max(1, static_cast<int>(std::ceil(area.Width() * pixels))),
                     std::max(1, static_cast<int>(std::ceil(area.Height() * pixels))));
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
    const QPoint at = m_target.worldTransform().map(QPointF(m_rcArea.left, m_rcArea.top)).toPoint();
    m_target.resetTransform();
    m_target.setCompositionMode(QPainter::CompositionMode_Source);
    m_target.drawImage(at, m_image);
    m_target.restore();
    SpareImage() = m_image;
}
