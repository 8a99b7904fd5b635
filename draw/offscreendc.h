#pragma once

#include "draw/dc.h"

// Where off-screen pictures are made: a bitmap compatible with the screen, and the copy
// of it onto the screen.
class COffscreenSurface {
public:
    virtual ~COffscreenSurface() = default;
    // A drawing context over a new bitmap that covers `area`, in the same logical units.
    virtual CDC* Begin(const CRect& area) = 0;
    // Copies the bitmap onto the screen at the area's place, then releases it.
    virtual void End() = 0;
};

// Flicker-free painting: every call goes to an off-screen bitmap over the target's clip
// box, filled with the background first; destruction puts the picture on the screen.
class COffscreenDC : public CDC {
public:
    COffscreenDC(CDC* target, COffscreenSurface* surface);
    ~COffscreenDC() override;
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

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

    // The target's clip box, which the bitmap covers.
    CRect GetClipBox() const override { return m_rcArea; }
    double GetScale() const override { return m_pMemory->GetScale(); }

private:
    COffscreenSurface* m_pSurface;
    CDC* m_pMemory;
    CRect m_rcArea;
};
