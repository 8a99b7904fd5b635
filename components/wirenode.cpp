#include "components/wirenode.h"

#include "draw/dc.h"
#include "model/hittest.h"

bool CWireNode::HitTest(CHitTest* hit) {
    if (hit->mode == HITMODE_POINT) {
        // The square x - 4 <= px < x + 4 (and so for y), in long long: a node at the edge of
        // the int range would overflow it.
        const long long dx = static_cast<long long>(hit->x) - x;
        const long long dy = static_cast<long long>(hit->y) - y;
        if (dx >= -4 && dx < 4 && dy >= -4 && dy < 4) {
            hit->piece = this;
            return true;
        }
        return false;
    }
    if (hit->mode == HITMODE_RECT) {
        const CRect square{x - 4, y - 4, x + 4, y + 4};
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
