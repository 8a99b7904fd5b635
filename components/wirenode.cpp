#include "components/wirenode.h"

#include "draw/dc.h"
#include "model/hittest.h"

bool CWireNode::HitTest(CHitTest* hit) {
    CRect square{x - 4, y - 4, x + 4, y + 4};
    if (hit->mode == HITMODE_POINT) {
        if (square.PtInRect(hit->x, hit->y)) {
            hit->piece = this;
            return true;
        }
        return false;
    }
    if (hit->mode == HITMODE_RECT) {
        return hit->rect.Intersect(square) == square;
    }
    return false;
}

void CWireNode::Draw(CDC* dc) {
    if (m_nAttach >= 2) {
        dc->FillSolidRect({x - 1, y - 1, x + 2, y + 2}, COLOR_BLACK);
    }
}

void CWireNode::Offset(int dx, int dy) {
    x += dx;
    y += dy;
}

void CWireNode::SetPosition(int px, int py) {
    x = px;
    y = py;
}

void CWireNode::DrawHandle(CDC* dc) {
    dc->Ellipse(x - 4, y - 4, x + 4, y + 4);
}
