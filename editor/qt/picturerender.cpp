/*
 * Renders a rectangle of the logical plane by running a caller's draw function on a CPainterDC,
 * over a raster image or an SVG generator. DrawArea is the shared step; RenderToFile turns either
 * result into bytes, and WritePicture hands these to ReplaceFileContents only once they are
 * complete and not empty.
 */
#include "editor/qt/picturerender.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "editor/qt/painterdc.h"
#include "fileformat/replacingfile.h"
#include "fileformat/xmltext.h"

namespace {

void DrawArea(QPainter& painter, const CRect& area, const DrawFunction& draw) {
    painter.fillRect(QRect(0, 0, area.Width(), area.Height()), Qt::white);
    // The fill above works in device pixels, as the origin is not yet shifted. With area.left 40
    // and area.top 10, logical point (45, 12) then lands on pixel (5, 2). The context must be gone
    // before the painter ends, which its scope here ensures.
    CPainterDC dc(painter);
    dc.SetWindowOrg({area.left, area.top});
    draw(dc);
}

}  // namespace

QImage RenderToImage(const CRect& area, const DrawFunction& draw) {
    CRect r = area.Normalized();
    // A size of zero would give a null image that no painter can draw on, hence at least one pixel
    // each way.
    QImage image(std::max(1, r.Width()), std::max(1, r.Height()), QImage::Format_RGB32);
    QPainter painter(&image);
    DrawArea(painter, r, draw);
    painter.end();
    return image;
}

QByteArray RenderToSvg(const CRect& area, const DrawFunction& draw) {
    CRect r = area.Normalized();
    QSize size(std::max(1, r.Width()), std::max(1, r.Height()));
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("Quarn"));
    QPainter painter(&generator);
    DrawArea(painter, r, draw);
    // The generator writes the document out when painting ends, so svg is read only after this.
    painter.end();
    // The generator copies a name's control characters into the text, where XML forbids them.
    std::string text(svg.constData(), static_cast<std::size_t>(svg.size()));
    ReplaceXmlForbiddenBytes(text);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray RenderToFile(const CRect& area, const DrawFunction& draw, bool png) {
    if (!png) {
        return RenderToSvg(area, draw);
    }
    const QImage image = RenderToImage(area, draw);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

bool WritePicture(const CRect& area, const DrawFunction& draw, const std::string& path) {
    if (!IsPngName(path) && !IsSvgName(path)) {
        return false;
    }
    const QByteArray bytes = RenderToFile(area, draw, IsPngName(path));
    return !bytes.isEmpty() &&
           ReplaceFileContents(
               path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
