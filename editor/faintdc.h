#pragma once

#include "draw/dc.h"

// Draws through another context in light colours: every colour two thirds of the way to
// white. A part about to be placed shows so before the click, unmistakably not yet placed.
class CFaintDC : public CDC {
public:
    explicit CFaintDC(CDC* target);
    // The target gets its pen, brush and text colour back.
    ~CFaintDC() override;
    CFaintDC(const CFaintDC&) = delete;
    CFaintDC& operator=(const CFaintDC&) = delete;

    static COLORREF Faint(COLORREF color);

    // What the callers select is what they get back; the target holds the faint forms.
    CPen SelectPen(const CPen& pen) override;
    CBrush SelectBrush(const CBrush& brush) override;
    CFont SelectFont(const CFont& font) override { return m_pTarget->SelectFont(font); }
    int SetTextAlign(int align) override { return m_pTarget->SetTextAlign(align); }
    int SetBkMode(int mode) override { return m_pTarget->SetBkMode(mode); }
    COLORREF SetTextColor(COLORREF color) override;
    int SetROP2(int rop) override { return m_pTarget->SetROP2(rop); }

    void Rectangle(int l, int t, int r, int b) override { m_pTarget->Rectangle(l, t, r, b); }
    void Ellipse(int l, int t, int r, int b) override { m_pTarget->Ellipse(l, t, r, b); }
    void Polygon(const CPoint* points, int count) override { m_pTarget->Polygon(points, count); }
    void MoveTo(int x, int y) override { m_pTarget->MoveTo(x, y); }
    void LineTo(int x, int y) override { m_pTarget->LineTo(x, y); }
    // The target's edge has colours of its own: drawn here as lines in faint ones.
    void DrawEdgeRaisedInner(const CRect& rect) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override {
        m_pTarget->FillSolidRect(rect, Faint(color));
    }
    void SetPixel(int x, int y, COLORREF color) override {
        m_pTarget->SetPixel(x, y, Faint(color));
    }
    void TextOut(int x, int y, const std::string& text) override { m_pTarget->TextOut(x, y, text); }
    void DrawTextCentered(const CRect& rect, const std::string& text) override {
        m_pTarget->DrawTextCentered(rect, text);
    }
    CSize GetTextExtent(const std::string& text) override { return m_pTarget->GetTextExtent(text); }
    CRect GetClipBox() const override { return m_pTarget->GetClipBox(); }
    double GetScale() const override { return m_pTarget->GetScale(); }

private:
    CDC* m_pTarget;
    CPen m_pen;
    CBrush m_brush;
    COLORREF m_textColor = COLOR_BLACK;
    CPen m_targetPen;
    CBrush m_targetBrush;
    COLORREF m_targetTextColor = COLOR_BLACK;
};
