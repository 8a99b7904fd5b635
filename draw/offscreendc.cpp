/*
 * Redirects drawing to a bitmap context that the surface provides, for the lifetime of one object.
 * The constructor opens the bitmap over the target's clip box, each drawing call is passed on
 * unchanged, and the destructor has the surface show the result. The target is asked only for its
 * clip box, and the surface must outlive this object.
 */
#include "draw/offscreendc.h"

COffscreenDC::COffscreenDC(CDC* target, COffscreenSurface* surface)
    : m_pSurface(surface), m_rcArea(target->GetClipBox()) {
    m_pMemory = m_pSurface->Begin(m_rcArea);
    // Painting draws only its own shapes, so the bitmap needs a background before the first of
    // them.
    m_pMemory->FillSolidRect(m_rcArea, COLOR_WHITE);
}

COffscreenDC::~COffscreenDC() {
    // Ends the use of m_pMemory as well; the surface hands that context out and this class does
    // not delete it.
    m_pSurface->End();
}

// The previous pen comes from the bitmap's context, so a caller that restores it restores the
// state it drew with.
CPen COffscreenDC::SelectPen(const CPen& pen) {
    return m_pMemory->SelectPen(pen);
}
CBrush COffscreenDC::SelectBrush(const CBrush& brush) {
    return m_pMemory->SelectBrush(brush);
}
CFont COffscreenDC::SelectFont(const CFont& font) {
    return m_pMemory->SelectFont(font);
}
int COffscreenDC::SetTextAlign(int align) {
    return m_pMemory->SetTextAlign(align);
}
int COffscreenDC::SetBkMode(int mode) {
    return m_pMemory->SetBkMode(mode);
}
COLORREF COffscreenDC::SetTextColor(COLORREF color) {
    return m_pMemory->SetTextColor(color);
}
int COffscreenDC::SetROP2(int rop) {
    return m_pMemory->SetROP2(rop);
}

void COffscreenDC::Rectangle(int left, int top, int right, int bottom) {
    m_pMemory->Rectangle(left, top, right, bottom);
}
void COffscreenDC::Ellipse(int left, int top, int right, int bottom) {
    m_pMemory->Ellipse(left, top, right, bottom);
}
void COffscreenDC::Polygon(const CPoint* points, int count) {
    m_pMemory->Polygon(points, count);
}
void COffscreenDC::MoveTo(int x, int y) {
    m_pMemory->MoveTo(x, y);
}
void COffscreenDC::LineTo(int x, int y) {
    m_pMemory->LineTo(x, y);
}
void COffscreenDC::DrawEdgeRaisedInner(const CRect& rect) {
    m_pMemory->DrawEdgeRaisedInner(rect);
}
void COffscreenDC::FillSolidRect(const CRect& rect, COLORREF color) {
    m_pMemory->FillSolidRect(rect, color);
}
void COffscreenDC::SetPixel(int x, int y, COLORREF color) {
    m_pMemory->SetPixel(x, y, color);
}

void COffscreenDC::TextOut(int x, int y, const std::string& text) {
    m_pMemory->TextOut(x, y, text);
}
void COffscreenDC::DrawTextCentered(const CRect& rect, const std::string& text) {
    m_pMemory->DrawTextCentered(rect, text);
}
CSize COffscreenDC::GetTextExtent(const std::string& text) {
    return m_pMemory->GetTextExtent(text);
}
