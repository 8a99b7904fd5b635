/*
 * Turns picture ids into Qt icons, cursors and pixmaps. Paths come from the tables in
 * resourceids.h, and an id without a picture gives a null object or the arrow cursor. Cursors and
 * bitmaps are drawn here through RenderSvg at the wanted pixel ratio, while icons are given to Qt
 * as paths.
 */
#include "resources/resourceloader.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "resources/resourceids.h"

namespace {

QString ToQString(const std::string& path) {
    return QString::fromStdString(path);
}

// Draws an SVG at `size` device-independent pixels, sharp at `ratio`.
QPixmap RenderSvg(const QString& path, QSize size, qreal ratio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    // LoadPicture passes an empty QSize to get the drawing's own size.
    if (size.isEmpty()) {
        size = renderer.defaultSize();
    }
    // Rounded up so that no part of a pixel is lost: 15 units at ratio 1.5 make 22.5 and get 23
    // pixels.
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so that the drawing fills the image in plain pixels and the ratio only
    // tells Qt how large to show it.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon LoadToolbarIcon(unsigned commandId) {
    QString path = ToQString(ToolbarImagePath(commandId));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QCursor LoadProgramCursor(int cursorId, qreal devicePixelRatio) {
    const CCursorResource* cursor = FindCursorResource(cursorId);
    if (cursor == nullptr) {
        return QCursor(Qt::ArrowCursor);
    }
    QPixmap picture = RenderSvg(QString::fromLatin1(cursor->path), QSize(32, 32), devicePixelRatio);
    if (picture.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    // The hot spot counts in the 32 x 32 units, not in rendered pixels, so it is the same at every
    // ratio.
    return QCursor(picture, cursor->hotX, cursor->hotY);
}

QPixmap LoadPicture(int bitmapId, qreal devicePixelRatio) {
    if (bitmapId != IDB_SPLASH && bitmapId != IDB_ABOUT) {
        return {};
    }
    return RenderSvg(ToQString(PictureSvgPath(bitmapId)), QSize(), devicePixelRatio);
}

QIcon LoadProgramIcon(int iconId) {
    if (iconId != IDR_MAINFRAME && iconId != IDR_TAVEXTYPE && iconId != IDR_ICTYPE) {
        return {};
    }
    QIcon icon(ToQString(PictureSvgPath(iconId)));
    for (int size : ICON_PIXEL_SIZES) {
        icon.addFile(ToQString(PicturePngPath(iconId, size)), QSize(size, size));
    }
    return icon;
}
