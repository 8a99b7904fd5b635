#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <string>
#include <unordered_map>

#include "editor/dc.h"

// The drawing context on a QPainter: one logical unit per pixel, pens one pixel wide and
// aliased so that every pixel lands where the drawing code expects it. Works on any paint
// device (a QImage for the screen and the clipboard bitmap, a QSvgGenerator for vector
// pictures). The painter must stay active for the lifetime of this object.
class CPainterDC : public CDC {
public:
    explicit CPainterDC(QPainter& painter);
    ~CPainterDC() override;
    CPainterDC(const CPainterDC&) = delete;
    CPainterDC& operator=(const CPainterDC&) = delete;

    // The logical point shown at the device's top-left corner.
    CPoint SetWindowOrg(const CPoint& origin);
    CPoint GetWindowOrg() const { return m_origin; }

    CPen SelectPen(const CPen& pen) override;
    CBrush SelectBrush(const CBrush& brush) override;
    CFont SelectFont(const CFont& font) override;
    int SetTextAlign(int align) override;
    // An opaque background fills the text cell in white, the pictures' background.
    int SetBkMode(int mode) override;
    COLORREF SetTextColor(COLORREF color) override;
    int SetROP2(int rop) override;

    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Polygon(const CPoint* points, int count) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawEdgeRaisedInner(const CRect& rect) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    void SetPixel(int x, int y, COLORREF color) override;

    void TextOut(int x, int y, const std::string& text) override;
    void DrawTextCentered(const CRect& rect, const std::string& text) override;
    CSize GetTextExtent(const std::string& text) override;

    CRect GetClipBox() const override;

    // The Qt font that stands for a point font: the named faces resolve to their metric
    // twins where those are installed, the size in pixels at 96 dots per inch.
    static QFont ToQFont(const CFont& font);
    static QColor ToQColor(COLORREF color);

    // The colours of the raised edge: light on top and left, dark on bottom and right.
    static constexpr COLORREF EDGE_LIGHT = RGB(255, 255, 255);
    static constexpr COLORREF EDGE_DARK = RGB(128, 128, 128);

private:
    // A Qt font with its metrics, made once per face, size and weight for the whole program:
    // resolving a family goes through the system's font configuration, far too slow for
    // every text of every component.
    struct FontFace;
    static const FontFace& FaceFor(const CFont& font);

    // Pen and brush ops honour the raster operation; fills, pixels and text always copy.
    void UseRop();
    void UseCopy();
    QPen MakePen() const;
    QBrush MakeBrush() const;
    // Brings the painter's pen and brush in line with the selected ones and the operation.
    void ApplyPen();
    void ApplyBrush();
    void FillSpan(int left, int top, int right, int bottom, const QColor& color);
    // The image under the painter and the pixel offset of the logical plane on it, when
    // pixels can be written straight into it (32 bits, a whole-pixel translation, no clip).
    QImage* DirectImage(QPoint* offset) const;
    void DrawTextAt(const QPointF& ref, double angle, const QString& text);
    // The advance of a text in the selected font; the same few names recur on every part.
    int TextWidth(const QString& text);

    QPainter& m_painter;
    QTransform m_baseTransform;
    CPoint m_origin;
    CPoint m_current;
    CPen m_pen;
    CBrush m_brush;
    QPen m_qpen;
    QBrush m_qbrush;
    CFont m_font;
    const FontFace* m_pFace;
    // The face the painter was last given; the painter gets a font only when text is drawn.
    const FontFace* m_pPainterFace = nullptr;
    std::unordered_map<const FontFace*, std::unordered_map<QString, int>> m_widths;
    int m_nTextAlign = TA_LEFT_TOP;
    int m_nBkMode = BK_OPAQUE;
    COLORREF m_textColor = COLOR_BLACK;
    int m_nRop = ROP_COPY;
};
