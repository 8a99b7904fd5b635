/*
 * Links a level by comparing each connection point with all the others, as a slow reference for
 * the fast rebuild. It first clears the old links of every collected point and then makes new
 * ones, so results depend only on positions and list order. The work grows with the square of the
 * number of points.
 */
#pragma once

#include <vector>

#include "components/wire.h"
#include "model/component.h"
#include "model/connectionpoint.h"
#include "model/inputport.h"
#include "model/outputport.h"

// The straightforward connection rebuild: every point against every other point, in list
// order. The fast rebuild must make exactly the links this one makes.
inline void RebuildConnectionsByPairs(CComponent* level) {
    std::vector<CConnectionPoint> points;
    level->CollectConnectionPoints(points);
    // Clearing is a separate pass because it would otherwise wipe links made earlier in the same
    // run.
    for (const CConnectionPoint& p : points) {
        if (p.wire) {
            p.wire->DropPorts();
        } else if (p.port) {
            p.port->Disconnect();
        }
    }
    for (std::size_t a = 0; a < points.size(); ++a) {
        const CConnectionPoint& pa = points[a];
        for (std::size_t b = 0; b < points.size(); ++b) {
            if (b == a)
                continue;
            const CConnectionPoint& pb = points[b];
            const bool same = pa.x == pb.x && pa.y == pb.y;
            if (pa.port && pb.port && same) {
                if (pb.port->m_nDirection == PORT_INPUT && pa.port->m_nDirection == PORT_OUTPUT) {
                    auto* out = static_cast<COutputPort*>(pa.port);
                    auto* in = static_cast<CInputPort*>(pb.port);
                    out->SetReceiver(in->m_pOwner);
                    in->SetLink(out);
                    // Ends only the inner loop: a port stops at its first partner of the opposite
                    // direction. The pair is visited again from the partner's side, so a later
                    // turn can replace a link made here.
                    break;
                }
                if (pb.port->m_nDirection == PORT_OUTPUT && pa.port->m_nDirection == PORT_INPUT) {
                    auto* out = static_cast<COutputPort*>(pb.port);
                    auto* in = static_cast<CInputPort*>(pa.port);
                    out->SetReceiver(in->m_pOwner);
                    in->SetLink(out);
                    break;
                }
            } else if (pa.wire && pb.port && same) {
                // No break here, so a wire node takes up every port at its point. A port that
                // meets a wire is handled in the wire's turn, and two wire nodes match no branch.
                if (pb.port->m_nDirection == PORT_OUTPUT) {
                    pa.wire->ConnectDriver(static_cast<COutputPort*>(pb.port));
                } else {
                    pa.wire->AddLoad(static_cast<CInputPort*>(pb.port));
                }
            }
        }
    }
}
