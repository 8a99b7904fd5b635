#pragma once

#include "draw/dc.h"

// Selects a font, a transparent background and a text alignment for the drawing of some
// text, and gives the previous ones back when it goes out of scope.
class CTextState {
public:
    CTextState(CDC* dc, const CFont& font, int align = TA_LEFT_TOP)
        : m_dc(dc),
          m_font(dc->SelectFont(font)),
          m_bkMode(dc->SetBkMode(BK_TRANSPARENT)),
          m_align(dc->SetTextAlign(align)) {}
    ~CTextState() {
        m_dc->SetTextAlign(m_align);
        m_dc->SetBkMode(m_bkMode);
        m_dc->SelectFont(m_font);
    }
    CTextState(const CTextState&) = delete;
    CTextState& operator=(const CTextState&) = delete;

private:
    CDC* m_dc;
    CFont m_font;
    int m_bkMode;
    int m_align;
};
