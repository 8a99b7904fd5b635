#pragma once

#include <string>

#include "draw/dc.h"

// A drawing context that writes SVG elements as text, without a toolkit: light pictures for
// pages that show many circuits. Text is measured by the font's size alone (a cell of 0.6 em
// for the monospaced face, 0.55 em for others), which is close enough for a picture.
class CSvgDC : public CDC {
public:
    explicit CSvgDC(const CRect& area);

    // The whole document: the elements drawn so far on a white ground.
    std::string Document();

    CPen SelectPen(const CPen& pen) override;
    CBrush SelectBrush(const CBrush& brush) override;
    CFont SelectFont(const CFont& font) override;
    int SetTextAlign(int align) override;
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
    CRect GetClipBox() const override { return m_area; }

private:
    // Lines drawn one after another with one pen become one path.
    void EndPath();
    std::string Paint() const;
    int PixelSize() const;

    CRect m_area;
    std::string m_body;
    std::string m_path;
    CPoint m_current;
    CPoint m_pathEnd;
    CPen m_pen;
    CBrush m_brush;
    CFont m_font;
    int m_nAlign = TA_LEFT_TOP;
    COLORREF m_textColor = COLOR_BLACK;
};

// The level drawn as the view paints it, cropped to its components plus a margin, as an SVG
// document from CSvgDC.
class CComplexComponent;
std::string LightLevelSvg(CComplexComponent* level);
