/*
 * Turns a port's side and index into positions on its owner's frame and draws the port there.
 * DrawPort takes the outer link point from GetConnectionPoint, then draws name, stub, negation
 * circle and end diamond. Both read the frame at each call, so they follow a moved or resized
 * body.
 */
#include "model/port.h"

#include "draw/buslook.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/component.h"

// Id and name start equal; ResolveLinks may later rename an IC's port, leaving m_strId as it is.
CPort::CPort(CComponent* owner, const CPortLocation& location, const CCompactString& name,
             int direction)
    : m_pOwner(owner),
      m_strId(name),
      m_strName(name),
      m_pLocation(location),
      m_nDirection(static_cast<std::uint8_t>(direction)) {}

CPort::~CPort() = default;

CPoint CPort::GetConnectionPoint() const {
    const CComponentFrame& f = *m_pOwner->m_pFrame;
    // Pins are 10 units apart. The top counts from the right, the right side from the bottom, the
    // bottom from the left and the left side from the top: with x 100, width 60 and index 1 on
    // top, the offset is 20 and the point's x is 140.
    const int offset = (m_pLocation->index + 1) * 10;
    switch (m_pLocation->side) {
        case SIDE_TOP:
            return {f.x + f.width - offset, f.y - 10};
        case SIDE_RIGHT:
            return {f.x + f.width + 10, f.y + f.height - offset};
        case SIDE_BOTTOM:
            return {f.x + offset, f.y + f.height + 10};
        default:
            return {f.x - 10, f.y + offset};
    }
}

void CPort::DrawPort(CDC* dc, bool withName) const {
    const CComponentFrame& f = *m_pOwner->m_pFrame;
    const int x = f.x;
    const int y = f.y;
    const int w = f.width;
    const int h = f.height;
    // One step short of GetConnectionPoint's offset: the pin's own line lies at i + 10.
    const int i = m_pLocation->index * 10;
    const CPoint p = GetConnectionPoint();
    const int side = m_pLocation->side;
    const bool vertical = side == SIDE_TOP || side == SIDE_BOTTOM;
    const bool rightAligned = side == SIDE_RIGHT || side == SIDE_BOTTOM;

    // Names on the top and bottom run downwards, with the glyph tops facing right.
    const CFont font{"Arial", 8, vertical ? 2700 : 0};
    const CTextState state(dc, font, rightAligned ? TA_RIGHT_TOP : TA_LEFT_TOP);

    // Too small to read, a name would only smear the body: it is left out then.
    if (withName && !m_strName.empty() && IsTextReadable(*dc, font)) {
        // Text is anchored at its glyph tops, which on the right and bottom face the next pin, so
        // those two sides allow for the height.
        const int th = dc->GetTextExtent("X").cy;
        switch (side) {
            case SIDE_TOP:
                dc->TextOut(x + w - i - 3, y + 3, m_strName);
                break;
            case SIDE_RIGHT:
                dc->TextOut(x + w - 3, y + h - i - th - 3, m_strName);
                break;
            case SIDE_BOTTOM:
                dc->TextOut(x + i + th + 3, y + h - 3, m_strName);
                break;
            default:
                dc->TextOut(x + 3, y + i + 3, m_strName);
                break;
        }
    }

    // The stub from the body out towards the connection point; a bus's is thicker.
    CPoint from;
    CPoint to;
    switch (side) {
        case SIDE_TOP:
            from = {p.x, y};
            to = {p.x, y - 6};
            break;
        case SIDE_RIGHT:
            from = {x + w, p.y};
            to = {x + w + 6, p.y};
            break;
        case SIDE_BOTTOM:
            from = {p.x, y + h};
            to = {p.x, y + h + 6};
            break;
        default:
            from = {x, p.y};
            to = {x - 6, p.y};
            break;
    }
    if (m_nWidth > 1) {
        DrawThickLine(dc, from, to);
    } else {
        dc->MoveTo(from.x, from.y);
        dc->LineTo(to.x, to.y);
    }

    // The circle straddles the body's edge around the pin's line: for index 0 on the left it spans
    // y + 7 to y + 14, the line being at y + 10.
    if (m_bNegated) {
        switch (side) {
            case SIDE_TOP:
                dc->Ellipse(x + w - i - 14, y - 3, x + w - i - 7, y + 4);
                break;
            case SIDE_RIGHT:
                dc->Ellipse(x + w - 3, y + h - i - 14, x + w + 4, y + h - i - 7);
                break;
            case SIDE_BOTTOM:
                dc->Ellipse(x + i + 7, y + h - 3, x + i + 14, y + h + 4);
                break;
            default:
                dc->Ellipse(x - 3, y + i + 7, x + 4, y + i + 14);
                break;
        }
    }

    // The diamond reaches 4 units from a point 10 outside the body, so its inner tip meets the
    // stub's end at 6.
    dc->MoveTo(p.x - 4, p.y);
    dc->LineTo(p.x, p.y - 4);
    dc->LineTo(p.x + 4, p.y);
    dc->LineTo(p.x, p.y + 4);
    dc->LineTo(p.x - 4, p.y);
}
