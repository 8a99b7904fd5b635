#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/dc.h"
#include "editor/qt/directpixels.h"
#include "editor/qt/fontface.h"

// The drawing context on a QPainter: one logical unit per pixel, pens one pixel wide and
// aliased so that every pixel lands where the drawing code expects it. Works on any paint
// device (a QImage for the screen and the clipboard bitmap, a QSvgGenerator for vector
// pictures). The painter must stay active for the lifetime of this object and is left to it:
// the context remembers the painter's state. On an image, shapes and texts are mostly
// written straight into its pixels, exactly as the painter would draw them.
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
    // The painter's scale, whatever it turned, in the device's own pixels.
    double GetScale() const override;

    // The Qt font that stands for a point font: the named faces resolve to their metric
    // twins where those are installed, the size in pixels at 96 dots per inch.
    static QFont ToQFont(const CFont& font);
    static QColor ToQColor(COLORREF color);

    // The colours of the raised edge: light on top and left, dark on bottom and right.
    static constexpr COLORREF EDGE_LIGHT = RGB(255, 255, 255);
    static constexpr COLORREF EDGE_DARK = RGB(128, 128, 128);

    // Caches and direct pixel writes on (the default) or off, for every context of the
    // program; off, everything goes through plain painter calls, which is how the fast
    // paths are checked pixel for pixel.
    static void SetFastPaths(bool on);
    static bool FastPaths();

private:
    // The program's face, remembered by this context with the widths of its texts: the few
    // faces of a picture alternate constantly.
    struct LocalFace {
        CFont font;
        const CFontFace* face;
        std::unordered_map<std::string, int> widths;
    };
    LocalFace* LocalFaceFor(const CFont& font);

    const CDirectPixels* Direct() { return m_bDirectKnown ? m_pDirect : FindDirect(); }
    const CDirectPixels* FindDirect();

    QPen MakePen() const;
    QBrush MakeBrush() const;
    void UpdatePen();
    void UpdateBrush();
    // The painter gets pen, brush and composition only before a call of its own uses them:
    // most shapes are written straight into the image.
    void PreparePainter(bool rop);
    // A filled span of the plane; `rop` applies the raster operation.
    void FillSpan(int left, int top, int right, int bottom, QRgb color, bool rop);
    // A text at its reference point, turned by the escapement, cut at `clip` if given.
    void DrawTextAt(int x, int y, int escapement, const std::string& text, const CRect* clip);
    // Draws one text through the painter, its cell starting `dx` from the reference point.
    void PaintText(int x, int y, int escapement, double dx, int width, const std::string& text);
    // The advance of a text in the selected font; the same few names recur on every part.
    int TextWidth(const std::string& text);

    QPainter& m_painter;
    QTransform m_baseTransform;
    CPoint m_origin;
    CPoint m_current;
    CPen m_pen;
    CBrush m_brush;
    QPen m_qpen;
    QBrush m_qbrush;
    QRgb m_penRgb = 0;
    QRgb m_brushRgb = 0;
    CFont m_font;
    std::vector<std::unique_ptr<LocalFace>> m_faces;
    LocalFace* m_pLocal;
    const CFontFace* m_pFace;
    // What the painter was last given; null or unknown after a restore.
    const CFontFace* m_pPainterFace = nullptr;
    bool m_bPainterPen = false;
    bool m_bPainterBrush = false;
    int m_nPainterMode = -1;
    std::optional<CDirectPixels> m_direct;
    const CDirectPixels* m_pDirect = nullptr;
    bool m_bDirectKnown = false;
    int m_nTextAlign = TA_LEFT_TOP;
    int m_nBkMode = BK_OPAQUE;
    COLORREF m_textColor = COLOR_BLACK;
    int m_nRop = ROP_COPY;
};
