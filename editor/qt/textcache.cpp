/*
 * Turns a text into a small picture of its inked device pixels and copies that picture back to a
 * given position. Render draws the cell through PaintCell onto a transparent canvas, crops it to
 * the ink and records whether the pixels can stand in for drawing. Insert keeps the result under
 * style and text, Find returns it, and Blit writes it into raw image memory. Blit does not look at
 * `exact`, so the caller has to test it first and draw the text itself when it is false.
 */
#include "editor/qt/textcache.h"

#include <QTransform>
#include <algorithm>
#include <functional>

CTextCache& CTextCache::ForThisThread() {
    thread_local CTextCache cache;
    return cache;
}

std::size_t CTextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t h = std::hash<std::string_view>()(key.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    const Style& style = key.style;
    mix(std::hash<const void*>()(style.face));
    mix(static_cast<std::size_t>(style.escapement));
    mix(static_cast<std::size_t>(style.color));
    // The ratio is shifted past the two flag bits: ratio 2, right-aligned and not opaque gives 8 |
    // 2 = 10. `shrink` is not mixed in; KeyEqual still tells such styles apart.
    mix(static_cast<std::size_t>(style.pixelRatio) << 2 | (style.rightAligned ? 2u : 0u) |
        (style.opaque ? 1u : 0u));
    return h;
}

const CTextCache::Picture* CTextCache::Find(const Style& style, std::string_view text) const {
    auto found = m_pictures.find(KeyView{style, text});
    return found == m_pictures.end() ? nullptr : &found->second;
}

const CTextCache::Picture& CTextCache::Insert(const Style& style, std::string_view text,
                                              Picture picture) {
    // Emptying comes before the insertion, so the returned reference is to a live entry, but it
    // ends the pointers that Find and Insert gave out earlier.
    if (m_pictures.size() >= kMaxEntries) {
        m_pictures.clear();
    }
    return m_pictures.insert_or_assign(Key{style, std::string(text)}, std::move(picture))
        .first->second;
}

void CTextCache::PaintCell(QPainter& painter, const QFontMetrics& metrics, double dx, int width,
                           const QString& text, bool opaque, const QColor& color) {
    if (opaque) {
        painter.fillRect(QRectF(dx, 0, width, metrics.height()), Qt::white);
    }
    painter.setPen(color);
    painter.drawText(QPointF(dx, metrics.ascent()), text);
}

CTextCache::Picture CTextCache::Render(const QFont& font, const QFontMetrics& metrics, double angle,
                                       double dx, int width, const QString& text, bool opaque,
                                       const QColor& color, int pixelRatio, int shrink) {
    // A margin of a line height on every side holds any glyph's overhang; ink that still
    // reaches the border might have been cut, and such a text is left to drawing.
    const int margin = metrics.height();
    // Height 10, width 50, dx 0 and no turn give (-10, -10) with size 70 x 30; at ratio 2 the
    // canvas then starts at (-20, -20) and is 140 x 60.
    const QRect bounds = QTransform()
                             .rotate(angle)
                             .mapRect(QRectF(dx - margin, -margin, width + 2 * margin,
                                             metrics.height() + 2 * margin))
                             .toAlignedRect();
    // The canvas in device pixels.
    const QRect device = shrink == 1
                             ? QRect(bounds.topLeft() * pixelRatio, bounds.size() * pixelRatio)
                             : QTransform::fromScale(1.0 / shrink, 1.0 / shrink)
                                   .mapRect(QRectF(bounds))
                                   .toAlignedRect();
    QImage canvas(device.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (shrink == 1)
        canvas.setDevicePixelRatio(pixelRatio);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        // QTransform applies the last call first: a point is turned, then reduced, then moved. The
        // shift is therefore in reduced pixels when shrinking, whereas at shrink 1 it is in
        // logical units that the canvas's pixel ratio scales.
        QTransform turned;
        if (shrink == 1) {
            turned.translate(-bounds.left(), -bounds.top());
        } else {
            turned.translate(-device.left(), -device.top());
            turned.scale(1.0 / shrink, 1.0 / shrink);
        }
        turned.rotate(angle);
        painter.setWorldTransform(turned);
        PaintCell(painter, metrics, dx, width, text, opaque, color);
    }

    Picture picture;
    picture.exact = true;
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < canvas.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                continue;
            }
            if (alpha != 255) {
                picture.exact = false;
            }
            if (first < 0) {
                first = x;
            }
            last = x;
        }
        if (first >= 0) {
            ink = ink.united(QRect(first, y, last - first + 1, 1));
        }
    }
    // A text without ink gives a null image with `exact` still true, and Blit copies nothing for
    // it.
    if (ink.isEmpty()) {
        return picture;
    }
    if (ink.left() == 0 || ink.top() == 0 || ink.right() == canvas.width() - 1 ||
        ink.bottom() == canvas.height() - 1) {
        picture.exact = false;
    }
    picture.image = canvas.copy(ink);
    picture.image.setDevicePixelRatio(1);
    // Ink at (21, 22) on a canvas starting at (-20, -20) gives the offset (1, 2).
    picture.offset = ink.topLeft() + device.topLeft();
    return picture;
}

void CTextCache::Blit(const Picture& picture, uchar* bits, qsizetype stride, const QPoint& at,
                      const QRect& clip) {
    const QImage& image = picture.image;
    const QPoint origin = at + picture.offset;
    const QRect area = QRect(origin, image.size()).intersected(clip);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y - origin.y()));
        QRgb* to = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = from[x - origin.x()];
            // Pixels are replaced, not blended, which matches drawing only while alpha is 0 or
            // 255.
            if (pixel != 0) {
                to[x] = pixel;
            }
        }
    }
}
