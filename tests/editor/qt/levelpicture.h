#pragma once

#include <QImage>
#include <QPainter>

#include "components/complexcomponent.h"
#include "draw/offscreendc.h"
#include "editor/levelindex.h"
#include "editor/qt/offscreenimage.h"
#include "editor/qt/painterdc.h"
#include "editor/viewpainter.h"

// Paints `area` of the level as the view does: through the off-screen image, with the
// selection's handles, at the given device pixel ratio, culled through `index` if given.
inline QImage LevelPicture(CComplexComponent* level, CComplexComponent* selection,
                           const CRect& area, int ratio = 1, CLevelIndex* index = nullptr) {
    QImage screen(area.Width() * ratio, area.Height() * ratio, QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    screen.fill(Qt::black);
    QPainter painter(&screen);
    {
        CPainterDC target(painter);
        target.SetWindowOrg({area.left, area.top});
        COffscreenImage surface(painter);
        COffscreenDC dc(&target, &surface);
        CViewPainter::Paint(&dc, level, selection, true, {}, index);
    }
    painter.end();
    return screen;
}
