#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draw/dc.h"

// A drawing context that records every drawing call together with the state (pen, brush,
// font, alignment, background mode, text colour) that was selected when it was made.
// Text is measured with fixed metrics per point size, so positions that depend on a
// text's extent are predictable: width = length * charWidth(pt), height = charHeight(pt).
class CRecordingDC : public CDC {
public:
    struct Op {
        std::string name;  // "Rectangle", "Ellipse", "Polygon", "MoveTo", "LineTo", ...
        std::vector<int> args;
        std::string text;
        CPen pen;
        CBrush brush;
        CFont font;
        int align = TA_LEFT_TOP;
        int bkMode = BK_OPAQUE;
        COLORREF textColor = COLOR_BLACK;
        int rop = ROP_COPY;
    };

    static int CharWidth(const CFont& font) { return font.pointSize * 2 / 3; }
    static int CharHeight(const CFont& font) { return font.pointSize * 3 / 2; }

    CPen SelectPen(const CPen& pen) override { return Swap(m_pen, pen); }
    CBrush SelectBrush(const CBrush& brush) override { return Swap(m_brush, brush); }
    CFont SelectFont(const CFont& font) override { return Swap(m_font, font); }
    int SetTextAlign(int align) override { return Swap(m_align, align); }
    int SetBkMode(int mode) override { return Swap(m_bkMode, mode); }
    COLORREF SetTextColor(COLORREF color) override { return Swap(m_textColor, color); }
    int SetROP2(int rop) override { return Swap(m_rop, rop); }

    void Rectangle(int l, int t, int r, int b) override { Record("Rectangle", {l, t, r, b}); }
    void Ellipse(int l, int t, int r, int b) override { Record("Ellipse", {l, t, r, b}); }
    void Polygon(const CPoint* points, int count) override {
        std::vector<int> args;
        for (int i = 0; i < count; ++i) {
            args.push_back(points[i].x);
            args.push_back(points[i].y);
        }
        Record("Polygon", args);
    }
    void MoveTo(int x, int y) override { Record("MoveTo", {x, y}); }
    void LineTo(int x, int y) override { Record("LineTo", {x, y}); }
    void DrawEdgeRaisedInner(const CRect& r) override {
        Record("DrawEdge", {r.left, r.top, r.right, r.bottom});
    }
    void FillSolidRect(const CRect& r, COLORREF color) override {
        Record("FillSolidRect", {r.left, r.top, r.right, r.bottom, static_cast<int>(color)});
    }
    void SetPixel(int x, int y, COLORREF color) override {
        Record("SetPixel", {x, y, static_cast<int>(color)});
    }
    void TextOut(int x, int y, const std::string& text) override {
        Record("TextOut", {x, y}, text);
    }
    void DrawTextCentered(const CRect& r, const std::string& text) override {
        Record("DrawTextCentered", {r.left, r.top, r.right, r.bottom}, text);
    }
    CSize GetTextExtent(const std::string& text) override {
        return {static_cast<int>(text.size()) * CharWidth(m_font), CharHeight(m_font)};
    }
    CRect GetClipBox() const override { return {-100000, -100000, 100000, 100000}; }
    double GetScale() const override { return scale; }
    // Pixels per logical unit, as a zoomed view would draw.
    double scale = 1.0;

    // Every recorded call of that name, in call order.
    std::vector<Op> Calls(const std::string& name) const {
        std::vector<Op> found;
        for (const Op& op : ops) {
            if (op.name == name)
                found.push_back(op);
        }
        return found;
    }
    // The points of the polyline drawn by a MoveTo and the LineTo calls right after it,
    // for every MoveTo in call order.
    std::vector<std::vector<CPoint>> Polylines() const {
        std::vector<std::vector<CPoint>> lines;
        bool open = false;
        for (const Op& op : ops) {
            if (op.name == "MoveTo") {
                lines.push_back({{op.args[0], op.args[1]}});
                open = true;
            } else if (op.name == "LineTo" && open) {
                lines.back().push_back({op.args[0], op.args[1]});
            } else {
                open = false;
            }
        }
        return lines;
    }

    CPen Pen() const { return m_pen; }
    CBrush Brush() const { return m_brush; }
    CFont Font() const { return m_font; }
    int Align() const { return m_align; }
    int BkMode() const { return m_bkMode; }
    COLORREF TextColor() const { return m_textColor; }

    std::vector<Op> ops;

private:
    template <typename T>
    static T Swap(T& slot, const T& value) {
        T old = slot;
        slot = value;
        return old;
    }
    void Record(const char* name, std::vector<int> args, const std::string& text = {}) {
        ops.push_back({name, std::move(args), text, m_pen, m_brush, m_font, m_align, m_bkMode,
                       m_textColor, m_rop});
    }

    CPen m_pen;
    CBrush m_brush;
    CFont m_font{"System", 10, 0, false};
    int m_align = TA_LEFT_TOP;
    int m_bkMode = BK_OPAQUE;
    COLORREF m_textColor = COLOR_BLACK;
    int m_rop = ROP_COPY;
};
