#include "editor/qt/offscreenimage.h"

#include <cmath>

COffscreenImage::COffscreenImage(QPainter& target) : m_target(target) {}

CDC* COffscreenImage::Begin(const CRect& area) {
    m_rcArea = area;
    const qreal ratio = m_target.device()->devicePixelRatioF();
    m_image = QImage(std::max(1, static_cast<int>(std::ceil(area.Width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(area.Height() * ratio))),
                     QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_painter.begin(&m_image);
    m_painter.translate(-area.left, -area.top);
    m_dc.emplace(m_painter);
    return &*m_dc;
}

void COffscreenImage::End() {
    m_dc.reset();
    m_painter.end();
    m_target.save();
    m_target.setCompositionMode(QPainter::CompositionMode_Source);
    m_target.drawImage(QPointF(m_rcArea.left, m_rcArea.top), m_image);
    m_target.restore();
}
