#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "draw/dc.h"

// Texts drawn once and kept as pictures. The pictures' glyphs are whole pixels, so a text
// put down again by copying its picture's pixels is exactly what drawing it would give,
// at a fraction of the cost: the port names of a level are the same few texts thousands
// of times. One cache per thread; it forgets everything when it grows past kMaxEntries.
class CTextCache {
public:
    // What decides a text's pixels relative to its reference point, besides the text.
    struct Style {
        const void* face;
        int escapement;
        bool rightAligned;
        bool opaque;
        COLORREF color;
        int pixelRatio;
        // Reduced views: the text drawn at a half or a quarter of its size.
        int shrink = 1;
        friend bool operator==(const Style&, const Style&) = default;
    };

    // The inked pixels of a text: opaque ARGB32_Premultiplied pixels to copy, transparent
    // ones to leave; `offset` is the picture's top-left in device pixels from the device
    // reference point. A text that drawing would not render in whole opaque pixels is
    // kept as not `exact` and must be drawn.
    struct Picture {
        QImage image;
        QPoint offset;
        bool exact = false;
    };

    static constexpr std::size_t kMaxEntries = 4096;

    static CTextCache& ForThisThread();

    // The picture of the text in the style, or null when it is not kept.
    const Picture* Find(const Style& style, std::string_view text) const;
    const Picture& Insert(const Style& style, std::string_view text, Picture picture);
    std::size_t Size() const { return m_pictures.size(); }

    // The one way a text is drawn, for the pictures and for direct drawing alike: the
    // painter is turned and placed at the reference point, its font is the text's; an
    // opaque text first fills its cell in white.
    static void PaintCell(QPainter& painter, const QFontMetrics& metrics, double dx, int width,
                          const QString& text, bool opaque, const QColor& color);

    // Draws the text alone into a picture at the given device pixel ratio (an integer),
    // turned by `angle` degrees clockwise, its cell starting `dx` from the reference point;
    // with `shrink` above 1 (ratio 1) in the font reduced by that factor, the reference point
    // on a whole pixel.
    static Picture Render(const QFont& font, const QFontMetrics& metrics, double angle, double dx,
                          int width, const QString& text, bool opaque, const QColor& color,
                          int pixelRatio, int shrink = 1);

    // Copies the picture's opaque pixels into a 32-bit image row by row, the device reference
    // point at `at`, nothing outside `clip` (device pixels, inside the image).
    static void Blit(const Picture& picture, uchar* bits, qsizetype stride, const QPoint& at,
                     const QRect& clip);

private:
    struct Key {
        Style style;
        std::string text;
    };
    // Looks up without copying the text.
    struct KeyView {
        const Style& style;
        std::string_view text;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const {
            return (*this)(KeyView{key.style, key.text});
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return a.style == b.style && std::string_view(a.text) == std::string_view(b.text);
        }
    };
    std::unordered_map<Key, Picture, KeyHash, KeyEqual> m_pictures;
};
