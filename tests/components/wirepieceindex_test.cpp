#include "components/wirepieceindex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"

namespace {

// Every piece in list order: kind, coordinates and the node counts.
std::string Pieces(const CWire& wire) {
    std::string text;
    for (CWirePiece* piece : wire.m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE) {
            const auto* node = static_cast<const CWireNode*>(piece);
            text += "n " + std::to_string(node->x) + "," + std::to_string(node->y) + " " +
                    std::to_string(node->m_nAttach) + "/" + std::to_string(node->m_nSplit) + "\n";
        } else {
            const auto* segment = static_cast<const CWireSegment*>(piece);
            text += "s " + std::to_string(segment->m_pFirst->x) + "," +
                    std::to_string(segment->m_pFirst->y) + " " +
                    std::to_string(segment->m_pSecond->x) + "," +
                    std::to_string(segment->m_pSecond->y) + "\n";
        }
    }
    return text;
}

struct Shape {
    const char* name;
    int segments;
    int spread;     // coordinates drawn from [-spread, spread]
    int maxLength;  // segment extent each way
    int wires;      // built one after another with one index, as reading does
};

// Building a wire with the index must find the same pieces as the wire's own hit test: the
// node hit first, a segment passed through, or nothing, in every arrangement.
TEST(WirePieceIndex, BuildsTheSameWireAsTheHitTestWalk) {
    const Shape shapes[] = {
        {"crowded short segments", 400, 60, 12, 1},
        {"near misses around nodes", 400, 200, 5, 1},
        {"long segments crossing many cells", 300, 2000, 4000, 1},
        {"negative and huge coordinates", 200, 2000000000, 2000000000, 1},
        // Under SMALL_WIRE pieces: searched in order, each piece passed by its box.
        {"small wires, near misses", 6, 10, 6, 300},
        {"small wires, segments passed through", 9, 40, 40, 300},
        {"small wires, huge coordinates", 5, 2000000000, 2000000000, 100},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> place(-shape.spread, shape.spread);
        std::uniform_int_distribution<int> step(-shape.maxLength, shape.maxLength);
        std::uniform_int_distribution<int> straight(0, 2);
        CWirePieceIndex index;
        for (int w = 0; w < shape.wires; ++w) {
            CWire walked(nullptr, CComponentFrame(), "W");
            CWire indexed(nullptr, CComponentFrame(), "W");
            index.Clear();
            for (int i = 0; i < shape.segments; ++i) {
                const long long x1 = place(random);
                const long long y1 = place(random);
                const int kind = straight(random);
                const long long x2 = std::clamp<long long>(x1 + (kind == 1 ? 0 : step(random)),
                                                           -2147483647, 2147483647);
                const long long y2 = std::clamp<long long>(y1 + (kind == 0 ? 0 : step(random)),
                                                           -2147483647, 2147483647);
                walked.AddSegment(int(x1), int(y1), int(x2), int(y2));
                indexed.AddSegment(int(x1), int(y1), int(x2), int(y2), &index);
            }
            EXPECT_EQ(Pieces(indexed), Pieces(walked)) << "wire " << w;
        }
    }
}

}  // namespace
