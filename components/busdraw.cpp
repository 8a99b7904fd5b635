/*
 * Draws a wire as a bus: thick segments, square junctions, width labels at free ends and marks
 * where widths disagree. DrawBusWire picks one colour for the whole wire, goes through its pieces
 * in order, and then puts back the pen and text colour it found in the device context.
 */
#include "components/busdraw.h"

#include <cstdlib>

#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "draw/buslook.h"
#include "draw/textstate.h"

namespace {

const CFont kWidthFont{"Arial", 8, 0, false};

// How far from a free end its width stands along the segment.
constexpr int kLabelDistance = 10;

// The width beside the end `end` of the segment towards `other`: a short slash across the
// bus and the number above it (right of it on an upright segment).
void DrawWidthLabel(CDC* dc, CPoint end, CPoint other, const std::string& text) {
    const int dx = other.x - end.x;
    const int dy = other.y - end.y;
    const bool flat = std::abs(dx) >= std::abs(dy);
    const int length = flat ? std::abs(dx) : std::abs(dy);
    // Guards the divisions below, which would divide by zero on a segment of no length.
    if (length == 0)
        return;
    // On a segment of length 40 the label stands 10 from the end; on one of length 12 it stands at
    // 6, so it never passes the middle.
    const int along = length >= 2 * kLabelDistance ? kLabelDistance : length / 2;
    const CPoint at{end.x + dx * along / length, end.y + dy * along / length};
    dc->MoveTo(at.x - 3, at.y + 4);
    dc->LineTo(at.x + 4, at.y - 3);
    if (flat) {
        dc->TextOut(at.x + 2, at.y - 3 - dc->GetTextExtent(text).cy, text);
    } else {
        dc->TextOut(at.x + 4, at.y + 1, text);
    }
}

}  // namespace

COLORREF BusColor(const CBusValue& value, int width) {
    const std::uint64_t mask = WidthMask(width);
    // Bits above the width are masked out. One undefined bit outweighs open bits, so the order of
    // the two tests decides the colour.
    if ((value.undefined & mask) != 0)
        return COLOR_BUS_UNDEFINED;
    if ((value.open & mask) != 0)
        return COLOR_BUS_OPEN;
    return COLOR_BUS_DEFINED;
}

bool HasBusValue(const CWire& wire) {
    // With a negative last level, only a bus that differs from all bits undefined at this width
    // counts as a value.
    return wire.GetLastLevel() >= 0 ||
           !(wire.GetLastBus() == BusOfLevel(LEVEL_UNDEFINED, wire.GetWidth()));
}

void DrawBusWire(CDC* dc, CWire& wire) {
    const int width = wire.GetWidth();
    const bool error = wire.HasWidthError();
    const COLORREF color = error               ? COLOR_WIDTH_ERROR
                           : HasBusValue(wire) ? BusColor(wire.GetLastBus(), width)
                                               : COLOR_BLACK;
    const CPen oldPen = dc->SelectPen(CPen{color, false});
    const CTextState text(dc, kWidthFont);
    const COLORREF oldText = dc->SetTextColor(error ? COLOR_WIDTH_ERROR : COLOR_BLACK);
    const std::string label = std::to_string(width);
    for (CWirePiece* piece : wire.m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE) {
            const auto* node = static_cast<const CWireNode*>(piece);
            // A node with one attachment draws nothing; a free one is marked only when widths
            // disagree.
            if (node->m_nAttach >= 2)
                dc->FillSolidRect({node->x - 2, node->y - 2, node->x + 3, node->y + 3}, color);
            else if (node->m_nAttach == 0 && error)
                DrawWidthErrorMark(dc, {node->x, node->y});
            continue;
        }
        if (piece->GetPieceKind() != PIECE_SEGMENT)
            continue;
        const auto* segment = static_cast<const CWireSegment*>(piece);
        const CPoint a{segment->m_pFirst->x, segment->m_pFirst->y};
        const CPoint b{segment->m_pSecond->x, segment->m_pSecond->y};
        DrawThickLine(dc, a, b);
        // A one-bit wire gets no label, even when it is drawn here because its widths disagree.
        if (width > 1) {
            if (segment->m_pFirst->m_nAttach == 0)
                DrawWidthLabel(dc, a, b, label);
            if (segment->m_pSecond->m_nAttach == 0)
                DrawWidthLabel(dc, b, a, label);
        }
    }
    dc->SetTextColor(oldText);
    dc->SelectPen(oldPen);
}
