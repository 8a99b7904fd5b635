#include "editor/qt/picturerender.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "editor/qt/painterdc.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void DrawArea(QPainter& painter, const CRect& area, const DrawFunction& draw) {
    painter.fillRect(QRect(0, 0, area.Width(), area.Height()), Qt::white);
    CPainterDC dc(painter);
    dc.SetWindowOrg({area.left, area.top});
    draw(dc);
}

}  // namespace

QImage RenderToImage(const CRect& area, const DrawFunction& draw) {
    CRect r = area.Normalized();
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
    painter.end();
    return svg;
}

bool WritePicture(const CRect& area, const DrawFunction& draw, const std::string& path) {
    const QString file = QString::fromLocal8Bit(path.c_str());
    if (EndsWith(path, ".png") || EndsWith(path, ".PNG")) {
        return RenderToImage(area, draw).save(file, "PNG");
    }
    if (EndsWith(path, ".svg") || EndsWith(path, ".SVG")) {
        QFile out(file);
        const QByteArray svg = RenderToSvg(area, draw);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(svg) == svg.size();
    }
    return false;
}
