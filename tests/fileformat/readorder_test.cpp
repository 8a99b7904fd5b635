/*
 * Checks that a circuit survives writing and reading whatever the order of its children and wire
 * segments. Build draws one fixed circuit and arranges it as an SOrder asks. The test writes it as
 * text, reads that back once from memory and once from a file, and compares the trees by their
 * text, by the pieces of their wires and by a dump after a simulation run. The two trees share no
 * objects, so the comparisons go through strings and not through pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "circuitbuilder.h"
#include "components/circuitdump.h"
#include "components/simimage.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "fileformat/textfile.h"
#include "sim/simulator.h"

using namespace circuit;

namespace {

struct SSegment {
    CPoint p, q;
};

// Which order the writer gives the children (and so the links: a port links to an id written
// before or after it) and the segments of each wire (the pieces' order in the wire's list).
enum class EChildren { GatesFirst, WiresFirst, Interleaved, Reversed };
enum class ESegments { AsDrawn, Reversed, EndsSwapped, BranchesFirst, Shuffled };

// The name becomes part of the test's name and of the temporary file's name, so it must be unique
// and made of letters and digits only.
struct SOrder {
    const char* name;
    EChildren children;
    ESegments segments;
};

// Works on its own copy of the list, so the drawn segments stay as they were. At least one segment
// is needed, because the rotation steps one past the beginning.
std::vector<SSegment> Arrange(std::vector<SSegment> segments, ESegments order) {
    switch (order) {
        case ESegments::AsDrawn:
            break;
        case ESegments::Reversed:
            std::reverse(segments.begin(), segments.end());
            break;
        case ESegments::EndsSwapped:
            for (SSegment& s : segments) {
                std::swap(s.p, s.q);
            }
            break;
        case ESegments::BranchesFirst:
            // Moves the first segment, the one leaving the source, to the end: 1 2 3 4 5 becomes 2
            // 3 4 5 1. The branches are then added before the piece that joins them to the source.
            std::rotate(segments.begin(), segments.begin() + 1, segments.end());
            break;
        case ESegments::Shuffled:
            // The fixed seed gives the same order on each run, so a failure can be repeated.
            std::shuffle(segments.begin(), segments.end(), std::mt19937(7));
            break;
    }
    return segments;
}

// A switch and a clock feeding three gates through branching wires, one of them joined on the
// inside of a segment (a split node), and the gates' outputs joined on to a not gate and a LED.
std::unique_ptr<CComplexComponent> Build(const SOrder& order) {
    auto root = NewDocument();
    std::vector<CComponent*> parts;
    auto* in = new CIoDevice(root.get(), CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    in->SetName("S");
    auto* clock = new CIoDevice(root.get(), CComponentFrame(0, 200), "X", DEVICE_CLOCK);
    // The two times differ, so swapping them while reading would show in the comparison.
    clock->m_nLowTime = 5;
    clock->m_nHighTime = 7;
    auto* a = new CGate(root.get(), CComponentFrame(200, 0), "X", GATE_AND);
    auto* b = new CGate(root.get(), CComponentFrame(200, 100), "X", GATE_XOR);
    auto* c = new CGate(root.get(), CComponentFrame(200, 200), "X", GATE_OR);
    auto* n = new CGate(root.get(), CComponentFrame(400, 100), "X", GATE_NOT);
    auto* led = new CIoDevice(root.get(), CComponentFrame(400, 300), "X", DEVICE_LED);
    led->SetName("L");
    parts = {in, clock, a, b, c, n, led};

    // Wires are drawn to the points the ports report, not to fixed numbers, so they still meet if
    // a gate's port layout changes.
    auto point = [](CPort* port) { return port->GetConnectionPoint(); };
    auto wire = [&](const std::vector<SSegment>& drawn) {
        auto* w = new CWire(root.get(), CComponentFrame(), "X");
        for (const SSegment& s : Arrange(drawn, order.segments)) {
            w->AddSegment(s.p.x, s.p.y, s.q.x, s.q.y);
        }
        return w;
    };
    const CPoint s = point(in->m_outputs[0]);
    // The trunk runs down 60 to the right of the switch's output. Each branch starts on it at the
    // height of its gate's input.
    const int t = s.x + 60;
    std::vector<CComponent*> wires;
    // The switch to the first input of all three gates: a trunk, then a branch each.
    wires.push_back(wire({{s, {t, s.y}},
                          {{t, s.y}, {t, point(c->m_inputs[0]).y}},
                          {{t, point(a->m_inputs[0]).y}, point(a->m_inputs[0])},
                          {{t, point(b->m_inputs[0]).y}, point(b->m_inputs[0])},
                          {{t, point(c->m_inputs[0]).y}, point(c->m_inputs[0])}}));
    // The clock to the second inputs, the branch to b starting on the inside of the trunk.
    const CPoint k = point(clock->m_outputs[0]);
    // The clock's trunk goes on for 20 below the branch to c. That branch therefore meets it on
    // the inside as well, and the trunk's lower end stays free.
    const int u = k.x + 80;
    wires.push_back(wire({{k, {u, k.y}},
                          {{u, point(a->m_inputs[1]).y}, {u, point(c->m_inputs[1]).y + 20}},
                          {{u, point(a->m_inputs[1]).y}, point(a->m_inputs[1])},
                          {{u, point(b->m_inputs[1]).y}, point(b->m_inputs[1])},
                          {{u, point(c->m_inputs[1]).y}, point(c->m_inputs[1])}}));
    wires.push_back(wire({{point(a->m_outputs[0]), point(n->m_inputs[0])}}));
    wires.push_back(wire({{point(b->m_outputs[0]), {point(b->m_outputs[0]).x, 320}},
                          {{point(b->m_outputs[0]).x, 320}, point(led->m_inputs[0])}}));

    std::vector<CComponent*> children;
    switch (order.children) {
        case EChildren::GatesFirst:
            children = parts;
            children.insert(children.end(), wires.begin(), wires.end());
            break;
        case EChildren::WiresFirst:
            children = wires;
            children.insert(children.end(), parts.begin(), parts.end());
            break;
        case EChildren::Interleaved:
            for (std::size_t i = 0; i < parts.size(); ++i) {
                children.push_back(parts[i]);
                if (i < wires.size()) {
                    // Takes the wires from last to first. With seven parts and four wires, the
                    // wires 3, 2, 1 and 0 follow the first four parts and the other three parts
                    // come at the end.
                    children.push_back(wires[wires.size() - 1 - i]);
                }
            }
            break;
        case EChildren::Reversed:
            children = parts;
            children.insert(children.end(), wires.begin(), wires.end());
            std::reverse(children.begin(), children.end());
            break;
    }
    root->AddChildren(children);
    // So far the wires have only coordinates, so connections can be worked out only once all the
    // parts and wires are in the tree.
    RebuildConnections(root.get());
    return root;
}

// A wire's pieces as its list holds them: nodes with their counts, segments by the places of
// their nodes in the list.
std::string Pieces(const CWire* wire) {
    std::ostringstream out;
    // A node at 10,20 with the counts 2 and 0 gives "n10,20/2/0 ", and a segment between the
    // pieces at places 0 and 1 gives "s0-1 ". Places stand in for pointers, so wires from two
    // trees can be compared. A node missing from the list would show as the list's length.
    for (const CWirePiece* piece : wire->m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE) {
            const auto* node = static_cast<const CWireNode*>(piece);
            out << "n" << node->x << "," << node->y << "/" << node->m_nAttach << "/"
                << node->m_nSplit << " ";
        } else {
            const auto* segment = static_cast<const CWireSegment*>(piece);
            auto at = [wire](const CWirePiece* p) {
                return std::find(wire->m_pieces.begin(), wire->m_pieces.end(), p) -
                       wire->m_pieces.begin();
            };
            out << "s" << at(segment->m_pFirst) << "-" << at(segment->m_pSecond) << " ";
        }
    }
    return out.str();
}

// Covers the wires directly below the given component, in the order of its children, so a changed
// child order shows up as well.
std::vector<std::string> WirePieces(const CComponent* root) {
    std::vector<std::string> pieces;
    for (const CComponent* child : root->m_children) {
        if (const auto* wire = dynamic_cast<const CWire*>(child)) {
            pieces.push_back(Pieces(wire));
        }
    }
    return pieces;
}

// Every component's levels after a run of the same length.
std::string DumpAfterRun(CComponent* root) {
    CSimulator sim;
    // The image is made from the tree and handed to the simulator before the run. The same 60 goes
    // to the run and to the dump, so dumps of two trees describe the same moment.
    const CSimImage image(root);
    image.Simulate(&sim);
    sim.Run(60);
    return CCircuitDump::Dump(root, sim, 60);
}

// Eight of the twenty possible pairs. Each order of the children occurs twice and each order of
// the segments at least once.
const SOrder kOrders[] = {
    {"GatesFirstAsDrawn", EChildren::GatesFirst, ESegments::AsDrawn},
    {"WiresFirstAsDrawn", EChildren::WiresFirst, ESegments::AsDrawn},
    {"InterleavedReversedSegments", EChildren::Interleaved, ESegments::Reversed},
    {"ReversedChildrenEndsSwapped", EChildren::Reversed, ESegments::EndsSwapped},
    {"WiresFirstBranchesFirst", EChildren::WiresFirst, ESegments::BranchesFirst},
    {"GatesFirstShuffled", EChildren::GatesFirst, ESegments::Shuffled},
    {"InterleavedEndsSwapped", EChildren::Interleaved, ESegments::EndsSwapped},
    {"ReversedChildrenShuffled", EChildren::Reversed, ESegments::Shuffled},
};

class ReadOrder : public ::testing::TestWithParam<SOrder> {};

TEST_P(ReadOrder, ReadsIntoTheTreeThatWasWritten) {
    auto built = Build(GetParam());
    const std::string text = DocumentToXml(built.get());
    const std::string dump = DumpAfterRun(built.get());

    const ReadResult read = ReadDocumentText(text);
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.errors, "");
    // Writing the tree that was read must give the same text again, character for character, so
    // both order and values have to be kept.
    EXPECT_EQ(DocumentToXml(read.root.get()), text);
    EXPECT_EQ(WirePieces(read.root.get()), WirePieces(built.get()));
    EXPECT_EQ(DumpAfterRun(read.root.get()), dump);
    // The xor gate drives the LED through its wire, whatever the order.
    const auto led = std::find_if(read.root->m_children.begin(), read.root->m_children.end(),
                                  [](CComponent* c) { return c->GetName() == "L"; });
    ASSERT_NE(led, read.root->m_children.end());
    // Follows the links back from the LED, found by name because its place depends on the order:
    // its input leads to an output port of the wire, the wire's single input leads to the gate's
    // output, and that port's owner must be the xor gate.
    const COutputPort* feed = (*led)->m_inputs[0]->m_pLink;
    ASSERT_NE(feed, nullptr);
    ASSERT_EQ(feed->m_pOwner->m_inputs.size(), 1u);
    ASSERT_NE(feed->m_pOwner->m_inputs[0]->m_pLink, nullptr);
    const auto* xorGate =
        dynamic_cast<const CGate*>(feed->m_pOwner->m_inputs[0]->m_pLink->m_pOwner);
    ASSERT_NE(xorGate, nullptr);
    EXPECT_EQ(xorGate->m_nKind, GATE_XOR);

    // From a file, read piece by piece, the same.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("quarn-order-") + GetParam().name + ".tvx");
    ASSERT_TRUE(WriteTextFile(path.string(), text));
    CReadCircuitResult fromFile;
    ASSERT_TRUE(ReadCircuitFile(path.string(), fromFile));
    // The tree is already in memory, so the file is removed before the checks that follow and a
    // failure there does not leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile.root);
    EXPECT_EQ(DocumentToXml(fromFile.root.get()), text);
    EXPECT_EQ(WirePieces(fromFile.root.get()), WirePieces(built.get()));
    EXPECT_EQ(DumpAfterRun(fromFile.root.get()), dump);
}

INSTANTIATE_TEST_SUITE_P(EveryWriterOrder, ReadOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<SOrder>& info) {
                             // Shows the order's name in the test list in place of a plain index,
                             // so a failure tells at once which order caused it.
                             return std::string(info.param.name);
                         });

}  // namespace
