#include "components/wiresegment.h"

#include "components/wirenode.h"
#include "draw/dc.h"
#include "fileformat/xmlwriter.h"
#include "model/hittest.h"

bool CWireSegment::HitTest(CHitTest* hit) {
    if (hit->mode != HITMODE_POINT) {
        return false;
    }
    double dx = m_pFirst->x - m_pSecond->x;
    double dy = m_pFirst->y - m_pSecond->y;
    double rx = hit->x - m_pSecond->x;
    double ry = hit->y - m_pSecond->y;
    double dd = dx * dx + dy * dy;
    double t = dd == 0.0 ? 0.0 : (dx * rx + dy * ry) / dd;
    if (t < 0.0) {
        t = 0.0;
    } else if (t > 1.0) {
        t = 1.0;
    }
    double ex = rx - t * dx;
    double ey = ry - t * dy;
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
