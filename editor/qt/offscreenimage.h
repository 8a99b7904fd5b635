#pragma once

#include <QImage>
#include <QPainter>
#include <optional>

#include "draw/offscreendc.h"
#include "editor/qt/painterdc.h"

// The off-screen bitmap of a paint: a QImage over the repainted area, copied onto the
// target painter at the end. Sharp on high-density screens: the image has the target's
// pixel ratio. With a zoom `scale` (the target painter scaled by it) the image holds the
// area at that scale, drawn by a painter scaled the same way.
class COffscreenImage : public COffscreenSurface {
public:
    explicit COffscreenImage(QPainter& target, qreal scale = 1);

    CDC* Begin(const CRect& area) override;
    void End() override;

    const QImage& Image() const { return m_image; }

private:
    QPainter& m_target;
    qreal m_scale;
    CRect m_rcArea;
    QPoint m_ptImage;  // the image's top-left corner on the target, in its pixels
    QImage m_image;
    QPainter m_painter;
    std::optional<CPainterDC> m_dc;
};
