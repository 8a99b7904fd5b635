/*
 * Callers' pen, brush and text colour are remembered here as selected, while the target holds
 * their faint forms. Construction takes over the target's own three and the destructor puts them
 * back, so the target must outlive this object. Drawing calls pass straight through and pick up
 * the faint tools already selected there.
 */
#include "editor/faintdc.h"

namespace {

// The colours of a raised edge, as the screen draws it.
constexpr COLORREF EDGE_LIGHT = RGB(255, 255, 255);
constexpr COLORREF EDGE_DARK = RGB(128, 128, 128);

// Division rounds down: 0 becomes 170, 128 becomes 212 (127 * 2 / 3 = 84) and 255 stays 255, so no
// channel leaves its byte.
int Lighter(int channel) {
    return channel + (255 - channel) * 2 / 3;
}

}  // namespace

COLORREF CFaintDC::Faint(COLORREF color) {
    return RGB(Lighter(GetRValue(color)), Lighter(GetGValue(color)), Lighter(GetBValue(color)));
}

CFaintDC::CFaintDC(CDC* target) : m_pTarget(target) {
    // Swapping in placeholders yields the target's current tools; selecting them again through
    // this class records them and puts their faint forms on the target.
    m_targetPen = m_pTarget->SelectPen(CPen{});
    m_targetBrush = m_pTarget->SelectBrush(CBrush{});
    m_targetTextColor = m_pTarget->SetTextColor(COLOR_BLACK);
    SelectPen(m_targetPen);
    SelectBrush(m_targetBrush);
    SetTextColor(m_targetTextColor);
}

CFaintDC::~CFaintDC() {
    m_pTarget->SelectPen(m_targetPen);
    m_pTarget->SelectBrush(m_targetBrush);
    m_pTarget->SetTextColor(m_targetTextColor);
}

CPen CFaintDC::SelectPen(const CPen& pen) {
    const CPen previous = m_pen;
    m_pen = pen;
    m_pTarget->SelectPen(CPen{Faint(pen.color), pen.null});
    // The caller's own pen, not the target's faint one, which would be lightened a second time
    // when the caller selects it back.
    return previous;
}

CBrush CFaintDC::SelectBrush(const CBrush& brush) {
    const CBrush previous = m_brush;
    m_brush = brush;
    m_pTarget->SelectBrush(CBrush{Faint(brush.color), brush.null});
    return previous;
}

COLORREF CFaintDC::SetTextColor(COLORREF color) {
    const COLORREF previous = m_textColor;
    m_textColor = color;
    m_pTarget->SetTextColor(Faint(color));
    return previous;
}

void CFaintDC::DrawEdgeRaisedInner(const CRect& r) {
    const CPen previous = m_pTarget->SelectPen(CPen{Faint(EDGE_LIGHT)});
    m_pTarget->MoveTo(r.left, r.bottom - 1);
    m_pTarget->LineTo(r.left, r.top);
    m_pTarget->LineTo(r.right - 1, r.top);
    m_pTarget->SelectPen(CPen{Faint(EDGE_DARK)});
    m_pTarget->MoveTo(r.left, r.bottom - 1);
    m_pTarget->LineTo(r.right - 1, r.bottom - 1);
    // With lines that leave out their end point, as GDI's do, going on to top - 1 still paints the
    // pixel at top.
    m_pTarget->LineTo(r.right - 1, r.top - 1);
    m_pTarget->SelectPen(previous);
}
