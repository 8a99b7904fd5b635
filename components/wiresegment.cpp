/*
 * Hit testing, drawing and writing all read the two nodes' current positions, so a segment follows
 * its nodes when they move.
 */
#include "components/wiresegment.h"

#include "components/wirenode.h"
#include "draw/dc.h"
#include "model/hittest.h"
#include "model/xmlwriter.h"

bool CWireSegment::HitTest(CHitTest* hit) {
    if (hit->mode != HITMODE_POINT) {
        return false;
    }
    // In double from the start: differences of far-apart ints overflow int.
    double dx = double(m_pFirst->x) - m_pSecond->x;
    double dy = double(m_pFirst->y) - m_pSecond->y;
    double rx = double(hit->x) - m_pSecond->x;
    double ry = double(hit->y) - m_pSecond->y;
    double dd = dx * dx + dy * dy;
    // t is the nearest point's place on the line, 0 at the second node and 1 at the first. Nodes
    // at one place would give 0 / 0, so t is then 0.
    double t = dd == 0.0 ? 0.0 : (dx * rx + dy * ry) / dd;
    if (t < 0.0) {
        t = 0.0;
    } else if (t > 1.0) {
        t = 1.0;
    }
    double ex = rx - t * dx;
    double ey = ry - t * dy;
    // Squared distance against 4 squared, so exactly 4 units away is a miss.
    if (ex * ex + ey * ey < 16.0) {
        hit->piece = this;
        return true;
    }
    return false;
}

void CWireSegment::Draw(CDC* dc) {
    dc->MoveTo(m_pFirst->x, m_pFirst->y);
    dc->LineTo(m_pSecond->x, m_pSecond->y);
}

std::string CWireSegment::ToXml(int depth) {
    return SegmentToXml(depth, {m_pFirst->x, m_pFirst->y}, {m_pSecond->x, m_pSecond->y});
}
