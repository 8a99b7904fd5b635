/*
 * Turns drawing calls into SVG elements collected in one string. The selected pen, brush, font,
 * alignment and text colour are kept as state and written into an element at the moment it is
 * drawn. Straight lines are held back in a pending path, which a pen change or another drawing
 * call closes first, so that the elements stay in the order of the calls. LightLevelSvg measures a
 * level, lets the view painter draw it on such a context and returns the finished document.
 */
#include "cli/svgdc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "components/complexcomponent.h"
#include "editor/viewpainter.h"
#include "testing/gradereport.h"

namespace {

constexpr int CENTRE_BITS = 6;
// One unit is one pixel of the picture, since the viewBox has the same size as the document.
constexpr int MARGIN = 20;

std::string Colour(COLORREF c) {
    // Seven characters and the closing zero fill the buffer exactly. A COLORREF keeps red in its
    // lowest byte, so the channels are taken out one by one instead of printing the number in hex.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

std::string Escaped(const std::string& text) {
    return gradereport::MarkupText(text, " ");
}

std::string Half(int v) {
    // With 10 this gives 10.5, the middle of the pixel between 10 and 11, so a stroke one unit
    // wide fills that pixel instead of spreading over two.
    return std::to_string(v) + ".5";
}

}  // namespace

CSvgDC::CSvgDC(const CRect& area) : m_area(area) {}

std::string CSvgDC::Document() {
    // Lines still pending would be missing from the body otherwise. The viewBox starts at the
    // area's corner, so elements keep the level's own coordinates without a shift.
    EndPath();
    const std::string w = std::to_string(m_area.Width());
    const std::string h = std::to_string(m_area.Height());
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"" + std::to_string(m_area.left) + " " + std::to_string(m_area.top) + " " +
           w + " " + h + "\" stroke-linecap=\"square\">\n<rect x=\"" + std::to_string(m_area.left) +
           "\" y=\"" + std::to_string(m_area.top) + "\" width=\"" + w + "\" height=\"" + h +
           "\" fill=\"#ffffff\"/>\n" + m_body + "</svg>\n";
}

CPen CSvgDC::SelectPen(const CPen& pen) {
    // The pending lines take their colour from m_pen when they are written, so they must be closed
    // before the pen changes.
    EndPath();
    return std::exchange(m_pen, pen);
}

CBrush CSvgDC::SelectBrush(const CBrush& brush) {
    // The pending path can stay open here: it is written without a fill.
    return std::exchange(m_brush, brush);
}

CFont CSvgDC::SelectFont(const CFont& font) {
    return std::exchange(m_font, font);
}

int CSvgDC::SetTextAlign(int align) {
    return std::exchange(m_nAlign, align);
}

int CSvgDC::SetBkMode(int mode) {
    // Text is drawn without its cell's ground: the pictures put no text over other drawing.
    return mode;
}

COLORREF CSvgDC::SetTextColor(COLORREF color) {
    return std::exchange(m_textColor, color);
}

int CSvgDC::SetROP2(int rop) {
    return rop;
}

std::string CSvgDC::Paint() const {
    // The leading space lets callers append this right after an attribute. A null brush leaves the
    // shape hollow, a null pen leaves it without an outline.
    return " fill=\"" + (m_brush.null ? std::string("none") : Colour(m_brush.color)) +
           "\" stroke=\"" + (m_pen.null ? std::string("none") : Colour(m_pen.color)) + "\"";
}

void CSvgDC::EndPath() {
    // The path grows only under a visible pen and SelectPen closes it, so m_pen is still the pen
    // that drew it. m_current is kept, and the next line starts from there with its own move.
    if (!m_path.empty()) {
        m_body +=
            "<path d=\"" + m_path + "\" fill=\"none\" stroke=\"" + Colour(m_pen.color) + "\"/>\n";
        m_path.clear();
    }
}

void CSvgDC::Rectangle(int left, int top, int right, int bottom) {
    EndPath();
    // Right and bottom lie outside the shape: from 10 to 20 the outline starts at 10.5 with width
    // 9 and covers pixels 10 to 19. The lower bound of 0 prevents a negative width, which SVG does
    // not allow.
    m_body += "<rect x=\"" + Half(std::min(left, right)) + "\" y=\"" + Half(std::min(top, bottom)) +
              "\" width=\"" + std::to_string(std::max(0, std::abs(right - left) - 1)) +
              "\" height=\"" + std::to_string(std::max(0, std::abs(bottom - top) - 1)) + "\"" +
              Paint() + "/>\n";
}

void CSvgDC::Ellipse(int left, int top, int right, int bottom) {
    EndPath();
    char text[160];
    // From 10 to 20 the centre is 15 and the radius 4.5, so the outline runs from 10.5 to 19.5
    // like that of Rectangle.
    std::snprintf(text, sizeof text, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\"",
                  (left + right - 1) / 2.0 + 0.5, (top + bottom - 1) / 2.0 + 0.5,
                  std::abs(right - left - 1) / 2.0, std::abs(bottom - top - 1) / 2.0);
    m_body += text + Paint() + "/>\n";
}

void CSvgDC::Polygon(const CPoint* points, int count) {
    EndPath();
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += (i > 0 ? " " : "") + Half(points[i].x) + "," + Half(points[i].y);
    }
    m_body += "<polygon points=\"" + list + "\"" + Paint() + "/>\n";
}

void CSvgDC::MoveTo(int x, int y) {
    // Nothing is written yet; LineTo decides whether the path needs a move.
    m_current = {x, y};
}

void CSvgDC::LineTo(int x, int y) {
    // Under a null pen only the position advances. Otherwise a move to 0,0 with lines to 4,0 and
    // 4,3 gives "M0.5 0.5L4.5 0.5L4.5 3.5".
    if (!m_pen.null) {
        // A line that goes on from the last one's end needs no move.
        if (m_path.empty() || m_current.x != m_pathEnd.x || m_current.y != m_pathEnd.y) {
            m_path += "M" + Half(m_current.x) + " " + Half(m_current.y);
        }
        m_path += "L" + Half(x) + " " + Half(y);
        m_pathEnd = {x, y};
    }
    m_current = {x, y};
}

void CSvgDC::DrawEdgeRaisedInner(const CRect& rect) {
    const CRect r = rect.Normalized();
    if (r.IsEmpty()) {
        return;
    }
    const COLORREF light = RGB(255, 255, 255);
    const COLORREF dark = RGB(128, 128, 128);
    // The four strips do not overlap; the dark ones take the top right and bottom left corners.
    FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, light);
    FillSolidRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, light);
    FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
    FillSolidRect({r.right - 1, r.top, r.right, r.bottom - 1}, dark);
}

void CSvgDC::FillSolidRect(const CRect& rect, COLORREF color) {
    EndPath();
    const CRect r = rect.Normalized();
    // Whole coordinates and no stroke: a filled area covers its pixels exactly, without the half
    // unit that outlines need.
    m_body += "<rect x=\"" + std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) +
              "\" width=\"" + std::to_string(r.Width()) + "\" height=\"" +
              std::to_string(r.Height()) + "\" fill=\"" + Colour(color) + "\"/>\n";
}

void CSvgDC::SetPixel(int x, int y, COLORREF color) {
    FillSolidRect({x, y, x + 1, y + 1}, color);
}

int CSvgDC::PixelSize() const {
    // A point is 1/72 inch and a pixel 1/96 inch, so 9 points give 12 pixels.
    return std::max(1, static_cast<int>(std::lround(m_font.pointSize * 96.0 / 72.0)));
}

CSize CSvgDC::GetTextExtent(const std::string& text) {
    const bool mono = m_font.face.find("Courier") != std::string::npos;
    const double em = mono ? 0.6 : 0.55;
    // Ten characters of a Courier face at 12 pixels measure 72 by 14. Each byte counts as one
    // character.
    return {static_cast<int>(std::lround(em * PixelSize() * static_cast<double>(text.size()))),
            static_cast<int>(std::lround(PixelSize() * 1.15))};
}

void CSvgDC::TextOut(int x, int y, const std::string& text) {
    EndPath();
    // Both bits must be set, and this is tested first because the right-aligned test accepts any
    // common bit.
    const bool centred = (m_nAlign & CENTRE_BITS) == CENTRE_BITS;
    const char* anchor = centred ? "middle" : (m_nAlign & TA_RIGHT_TOP) ? "end" : "start";
    std::string turn;
    // The escapement counts tenths of a degree counterclockwise while SVG turns clockwise, hence
    // the sign: 900 becomes rotate(-90) about the text's own point.
    if (m_font.escapement % 3600 != 0) {
        turn = " transform=\"rotate(" + std::to_string(-m_font.escapement / 10) + " " +
               std::to_string(x) + " " + std::to_string(y) + ")\"";
    }
    m_body += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
              "\" dominant-baseline=\"text-before-edge\" text-anchor=\"" + anchor +
              "\" font-family=\"" + Escaped(m_font.face) + "\" font-size=\"" +
              std::to_string(PixelSize()) + "\"" + (m_font.bold ? " font-weight=\"bold\"" : "") +
              " fill=\"" + Colour(m_textColor) + "\"" + turn + ">" + Escaped(text) + "</text>\n";
}

void CSvgDC::DrawTextCentered(const CRect& rect, const std::string& text) {
    EndPath();
    const CRect r = rect.Normalized();
    // The rectangle's middle alone places the text; the selected alignment and the font's
    // escapement are not used here.
    m_body += "<text x=\"" + std::to_string((r.left + r.right) / 2) + "\" y=\"" +
              std::to_string((r.top + r.bottom) / 2) +
              "\" dominant-baseline=\"central\" text-anchor=\"middle\" font-family=\"" +
              Escaped(m_font.face) + "\" font-size=\"" + std::to_string(PixelSize()) + "\"" +
              (m_font.bold ? " font-weight=\"bold\"" : "") + " fill=\"" + Colour(m_textColor) +
              "\">" + Escaped(text) + "</text>\n";
}

std::string LightLevelSvg(CComplexComponent* level) {
    CRect area;
    for (CComponent* child : level->m_children) {
        CRect rect;
        area = area.Union(child->GetRect(&rect)->Normalized());
    }
    // Components that cover no area give no picture, and the caller gets an empty string.
    if (area.IsEmpty()) {
        return {};
    }
    // The widened box serves as the viewBox and also as the clip box the context reports.
    CSvgDC dc(area.Inflated(MARGIN));
    CViewPainter::Paint(&dc, level, nullptr, false, {});
    return dc.Document();
}
