/*
 * Checks a wire as a list of nodes and segments: how added segments share or split nodes, how
 * removal releases them, and how the wire is hit, moved and drawn. Later tests give it ports and
 * follow a level from a driver through the wire to its loads, by hand in a fixture and then by a
 * real rebuild with gates. The expectations lean on piece order: a fresh segment puts the node of
 * its second end ahead of that of its first. Ports are linked by hand in the middle tests, so
 * these also unlink their loads before the objects go.
 */
#include "components/wire.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/rebuildconnections.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "devicetesting.h"
#include "model/hittest.h"
#include "recordingdc.h"
#include "sim/level.h"

namespace {

// The wire has no parent, so whatever needs a surrounding level, such as a rebuild, makes its own
// wire instead.
std::unique_ptr<CWire> MakeWire() {
    return std::make_unique<CWire>(nullptr, CComponentFrame(0, 0), "X");
}

// Keeps the order of m_pieces, which callers rely on when they pick a node by index.
std::vector<CWireNode*> Nodes(const CWire& wire) {
    std::vector<CWireNode*> nodes;
    for (CWirePiece* piece : wire.m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE)
            nodes.push_back(static_cast<CWireNode*>(piece));
    }
    return nodes;
}

std::vector<CWireSegment*> Segments(const CWire& wire) {
    std::vector<CWireSegment*> segments;
    for (CWirePiece* piece : wire.m_pieces) {
        if (piece->GetPieceKind() == PIECE_SEGMENT) {
            segments.push_back(static_cast<CWireSegment*>(piece));
        }
    }
    return segments;
}

// Finds the junction dots by drawing the wire and reading back the filled rectangles. A dot is
// three units wide with the node in its middle, so a left edge of 49 stands for a node at x = 50.
std::vector<CPoint> Dots(CWire& wire) {
    CRecordingDC dc;
    wire.Draw(&dc);
    std::vector<CPoint> dots;
    for (const auto& op : dc.Calls("FillSolidRect")) {
        EXPECT_EQ(op.args[2] - op.args[0], 3);
        EXPECT_EQ(op.args[4], static_cast<int>(COLOR_BLACK));
        dots.push_back({op.args[0] + 1, op.args[1] + 1});
    }
    return dots;
}

}  // namespace

// The attach count is the number of ends beyond the first: two ends at (0,0) give 1, three give 2,
// and the dot appears at 2. A plain corner therefore shows no dot.
TEST(WireNodes, SegmentEndsAtOnePointShareANodeAndShowADotFromThreeOn) {
    auto wire = MakeWire();
    wire->AddSegment(0, 0, 50, 0);
    wire->AddSegment(0, 0, 0, 50);
    ASSERT_EQ(Nodes(*wire).size(), 3u);
    // Index 1 because the first segment lists its second end (50,0) before its first end (0,0).
    CWireNode* shared = Nodes(*wire)[1];
    EXPECT_EQ((CPoint{shared->x, shared->y}), (CPoint{0, 0}));
    EXPECT_EQ(shared->m_nAttach, 1);
    EXPECT_TRUE(Dots(*wire).empty());

    wire->AddSegment(-50, 0, 0, 0);
    EXPECT_EQ(shared->m_nAttach, 2);
    EXPECT_EQ(Nodes(*wire).size(), 4u);
    EXPECT_EQ(Dots(*wire), (std::vector<CPoint>{{0, 0}}));
}

// A segment passing through counts as two ends at the node, so the single branch end on top of it
// gives an attach count of 2 and a dot. The split count of 1 records the one segment that passes
// through uncut.
TEST(WireNodes, AStartInsideASegmentMakesASplitNodeThatGoesWithItsSegment) {
    auto wire = MakeWire();
    CWireSegment* through = wire->AddSegment(0, 0, 100, 0);
    CWireSegment* branch = wire->AddSegment(50, 0, 50, 50);
    ASSERT_EQ(Nodes(*wire).size(), 4u);
    CWireNode* split = branch->m_pFirst;
    EXPECT_EQ((CPoint{split->x, split->y}), (CPoint{50, 0}));
    EXPECT_EQ(split->m_nAttach, 2);
    EXPECT_EQ(split->m_nSplit, 1);
    EXPECT_EQ(Dots(*wire), (std::vector<CPoint>{{50, 0}}));
    EXPECT_EQ(Segments(*wire).size(), 2u) << "the through segment is not cut";

    // Taking the branch away leaves no segment end at (50,0), so the split node must go along with
    // the branch's far node. Only the two end nodes of the through segment remain.
    wire->RemoveSegment(branch);
    EXPECT_EQ(Nodes(*wire).size(), 2u);
    EXPECT_EQ(Segments(*wire), (std::vector<CWireSegment*>{through}));
    EXPECT_TRUE(Dots(*wire).empty());
}

// Each removal lowers the shared count by one, 2 to 1 to 0, and at 0 the node still belongs to the
// last segment. Only removing that one deletes it, so a count of 0 must not be taken for an unused
// node.
TEST(WireNodes, RemovingSegmentsReleasesSharedNodesOneEndAtATime) {
    auto wire = MakeWire();
    CWireSegment* a = wire->AddSegment(0, 0, 50, 0);
    CWireSegment* b = wire->AddSegment(0, 0, 0, 50);
    CWireSegment* c = wire->AddSegment(0, 0, -50, 0);
    CWireNode* shared = a->m_pFirst;
    ASSERT_EQ(shared->m_nAttach, 2);
    wire->RemoveSegment(c);
    EXPECT_EQ(shared->m_nAttach, 1);
    wire->RemoveSegment(b);
    EXPECT_EQ(shared->m_nAttach, 0);
    EXPECT_EQ(Nodes(*wire).size(), 2u);
    wire->RemoveSegment(a);
    EXPECT_TRUE(wire->m_pieces.empty());
}

// Both ends land on the same node, so it counts one extra end although there is one segment.
// Removing the segment has to release the node twice, or a piece would stay behind in the list.
TEST(WireNodes, AZeroLengthSegmentHoldsOneNodeTwiceAndHitsAroundIt) {
    auto wire = MakeWire();
    CWireSegment* dot = wire->AddSegment(30, 30, 30, 30);
    ASSERT_EQ(Nodes(*wire).size(), 1u);
    EXPECT_EQ(dot->m_pFirst, dot->m_pSecond);
    EXPECT_EQ(dot->m_pFirst->m_nAttach, 1);
    // The distance to (30,30) is the root of 9 + 4, about 3.6, which is below 4; the next point
    // lies exactly 4 away and misses.
    CHitTest nearby(33, 32);
    EXPECT_TRUE(dot->HitTest(&nearby));
    CHitTest away(34, 30);
    EXPECT_FALSE(dot->HitTest(&away));
    wire->RemoveSegment(dot);
    EXPECT_TRUE(wire->m_pieces.empty());
}

// The joined wire is a deep copy: it takes parent, id and name from the first wire, and builds its
// own pieces from both. Both originals keep their segments, so a caller can still put them back.
TEST(WireJoining, JoinedWireMergesNodesAndKeepsBothOriginalsUntouched) {
    CComplexComponent level(nullptr, CComponentFrame(), "Schaltung");
    CWire a(&level, CComponentFrame(0, 0), "#4");
    a.SetName("netz");
    a.AddSegment(0, 0, 50, 0);
    a.AddSegment(50, 0, 50, 50);
    CWire b(&level, CComponentFrame(0, 0), "#9");
    b.AddSegment(50, 50, 100, 50);
    // Gives the original a known level, so that the -1 expected below shows that joining starts
    // afresh and the next evaluation passes a level on again.
    a.m_nLastLevel = LEVEL_HIGH;

    CWire joined(a, b);
    EXPECT_EQ(joined.m_pParent, &level);
    EXPECT_EQ(joined.m_pFrame->id, "#4");
    EXPECT_EQ(joined.GetName(), "netz");
    EXPECT_EQ(joined.m_nLastLevel, -1);
    EXPECT_TRUE(joined.m_inputs.empty());
    EXPECT_TRUE(joined.m_outputs.empty());
    auto segments = Segments(joined);
    ASSERT_EQ(segments.size(), 3u);
    // The first wire has three nodes and the second two; the point (50,50) occurs in both and is
    // merged, which leaves four.
    EXPECT_EQ(Nodes(joined).size(), 4u) << "(50,0) and (50,50) are shared";
    EXPECT_EQ(segments[1]->m_pSecond, segments[2]->m_pFirst);
    EXPECT_EQ(segments[1]->m_pSecond->m_nAttach, 1);
    EXPECT_EQ((CPoint{segments[0]->m_pFirst->x, segments[0]->m_pFirst->y}), (CPoint{0, 0}));
    EXPECT_EQ((CPoint{segments[2]->m_pSecond->x, segments[2]->m_pSecond->y}), (CPoint{100, 50}));
    EXPECT_EQ(Segments(a).size(), 2u);
    EXPECT_EQ(Segments(b).size(), 1u);
}

// A hit needs a distance strictly below 4 from the segment, measured to the nearer end once the
// point is past it. So (103,2) is about 3.6 from (100,0) and hits, while (104,0) is exactly 4 away
// and misses.
TEST(WireHitTest, PointsCloserThanFourUnitsHitTheSegmentItsEndsClamped) {
    auto wire = MakeWire();
    wire->AddSegment(0, 0, 100, 0);
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {50, 3, true},  {50, -3, true},  {50, 4, false}, {-3, 0, true},
        {103, 2, true}, {104, 0, false}, {-2, 3, true},  {-5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CHitTest hit(c.x, c.y);
        EXPECT_EQ(wire->HitTest(&hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.result, HIT_COMPONENT);
            EXPECT_EQ(hit.component, wire.get());
            // The hit names the piece as well as the wire, so that a caller can tell a node from a
            // segment.
            EXPECT_NE(hit.piece, nullptr);
        } else {
            EXPECT_EQ(hit.result, HIT_NOTHING);
        }
    }
}

TEST(WireHitTest, NodesComeFirstInPieceOrderAndTheirSquareExcludesRightAndBottom) {
    auto wire = MakeWire();
    CWireSegment* segment = wire->AddSegment(0, 0, 0, 100);
    // This is the top left corner of the node's square around (0,100). It lies exactly 4 from the
    // segment, which is too far to hit that, so only the node can answer.
    CHitTest onNode(-4, 96);
    ASSERT_TRUE(wire->HitTest(&onNode));
    EXPECT_EQ(onNode.piece, segment->m_pSecond);
    CWireNode* node = segment->m_pSecond;
    CHitTest right(4, 100);
    EXPECT_FALSE(node->HitTest(&right));
    CHitTest bottom(0, 104);
    EXPECT_FALSE(node->HitTest(&bottom));
}

// In rectangle mode the wire adds itself to the selection but returns false, since true would end
// the caller's walk before other components are tried. The return value alone thus doesn't tell
// whether something was selected.
TEST(WireHitTest, RectangleSelectsTheWireByOneEnclosedNodeAndLetsTheCallerGoOn) {
    auto wire = MakeWire();
    wire->AddSegment(0, 0, 100, 0);
    CHitTest around(90, -10, 110, 10);
    EXPECT_FALSE(wire->HitTest(&around));
    EXPECT_EQ(around.selected, (std::vector<CComponent*>{wire.get()}));
    EXPECT_EQ(around.result, HIT_COMPONENT);

    // The node at (100,0) has a square from 96 to 104, so a right edge at 103 cuts it.
    CHitTest cutting(95, -10, 103, 10);
    EXPECT_FALSE(wire->HitTest(&cutting));
    EXPECT_TRUE(cutting.selected.empty()) << "the node's square must lie wholly inside";

    CHitTest ports(0, 0);
    ports.mode = HITMODE_PORT;
    EXPECT_FALSE(wire->HitTest(&ports));
}

TEST(WireGeometry, BoundsCoverTheNodesAndEveryNodeMoves) {
    auto wire = MakeWire();
    // Starts with other numbers, to show that a wire without nodes overwrites the rectangle with
    // zeros instead of leaving it as it was.
    CRect rect{1, 2, 3, 4};
    EXPECT_EQ(*wire->GetRect(&rect), (CRect{0, 0, 0, 0}));
    wire->AddSegment(10, 50, 40, 20);
    wire->AddSegment(40, 20, 30, 60);
    EXPECT_EQ(*wire->GetRect(&rect), (CRect{10, 20, 40, 60}));
    wire->Offset(5, -5);
    EXPECT_EQ(*wire->GetRect(&rect), (CRect{15, 15, 45, 55}));
    // SetPosition puts each node on the given point and so collapses the wire, unlike Offset,
    // which keeps its shape.
    wire->SetPosition(7, 8);
    EXPECT_EQ(*wire->GetRect(&rect), (CRect{7, 8, 7, 8}));
    EXPECT_EQ(wire->GetCommandId(), 0u);
}

// The pen comes from the last level passed on. With -1, meaning that none has been passed yet, the
// wire draws with whatever pen the context already holds, and in each case that pen is selected
// again afterwards.
TEST(WireDrawing, PenFollowsTheLastLevelAndIsGivenBack) {
    struct Case {
        int level;
        CPen pen;
    };
    const CPen current{RGB(1, 2, 3), false};
    const Case cases[] = {
        {LEVEL_HIGH, {COLOR_RED, false}},
        {LEVEL_LOW, {COLOR_BLACK, false}},
        {LEVEL_UNDEFINED, {COLOR_GREY, false}},
        {LEVEL_OPEN, {COLOR_GREY, false}},
        {-1, current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto wire = MakeWire();
        wire->AddSegment(0, 0, 40, 0);
        wire->AddSegment(40, 0, 40, 30);
        wire->m_nLastLevel = c.level;
        CRecordingDC dc;
        dc.SelectPen(current);
        wire->Draw(&dc);
        EXPECT_EQ(dc.Polylines(),
                  (std::vector<std::vector<CPoint>>{{{0, 0}, {40, 0}}, {{40, 0}, {40, 30}}}));
        for (const auto& op : dc.Calls("LineTo")) {
            EXPECT_EQ(op.pen, c.pen);
        }
        EXPECT_EQ(dc.Pen(), current);
    }
}

TEST(WireDrawing, HandlesAreEightByEightCirclesOnTheNodes) {
    auto wire = MakeWire();
    wire->AddSegment(10, 20, 30, 20);
    CRecordingDC dc;
    wire->DrawHandles(&dc);
    auto circles = dc.Calls("Ellipse");
    ASSERT_EQ(circles.size(), 2u);
    // The circle of the second end (30,20) comes first, following piece order; it reaches 4 units
    // each way, from 26 to 34 and from 16 to 24.
    EXPECT_EQ(circles[0].args, (std::vector<int>{26, 16, 34, 24}));
    EXPECT_EQ(circles[1].args, (std::vector<int>{6, 16, 14, 24}));
}

// A wire holds at most one input, so connecting another driver replaces the link, whereas each
// load gets an output port of its own. That output's receiver is the load's component, not its
// port.
TEST(WirePorts, DriverIsReplacedLoadsAccumulateAndDropForgetsAll) {
    auto wire = MakeWire();
    CDriver drivers;
    CProbe loadA;
    CProbe loadB;
    auto* first = new COutputPort(&drivers, {SIDE_RIGHT, 0}, "");
    auto* second = new COutputPort(&drivers, {SIDE_RIGHT, 1}, "");
    drivers.m_outputs = {first, second};

    wire->ConnectDriver(first);
    wire->ConnectDriver(second);
    ASSERT_EQ(wire->m_inputs.size(), 1u);
    EXPECT_EQ(wire->m_inputs[0]->m_pLink, second);
    EXPECT_EQ(wire->m_inputs[0]->m_strName, "NLPART");
    EXPECT_EQ(wire->m_inputs[0]->m_pLocation->side, SIDE_TOP);
    EXPECT_EQ(second->m_receivers, (std::vector<CComponent*>{wire.get()}));

    wire->AddLoad(loadA.m_inputs[0]);
    wire->AddLoad(loadB.m_inputs[0]);
    ASSERT_EQ(wire->m_outputs.size(), 2u);
    EXPECT_EQ(loadA.m_inputs[0]->m_pLink, wire->m_outputs[0]);
    EXPECT_EQ(wire->m_outputs[1]->m_receivers, (std::vector<CComponent*>{&loadB}));
    EXPECT_EQ(wire->m_outputs[1]->m_strName, "NLPART");

    wire->DropPorts();
    EXPECT_TRUE(wire->m_inputs.empty());
    EXPECT_TRUE(wire->m_outputs.empty());
    // Dropping again with no ports left must be harmless.
    wire->DropPorts();
    loadA.m_inputs[0]->SetLink(nullptr);
    loadB.m_inputs[0]->SetLink(nullptr);
}

// A wire with one driver and two loads, linked without a rebuild. Each passed change thus adds two
// events to the simulator, which is what the pending counts in the tests below measure.
class WirePropagation : public testing::Test {
protected:
    WirePropagation() {
        wire->AddSegment(0, 0, 100, 0);
        driver = new COutputPort(&drivers, {SIDE_RIGHT, 0}, "");
        drivers.m_outputs.push_back(driver);
        wire->ConnectDriver(driver);
        wire->AddLoad(loadA.m_inputs[0]);
        wire->AddLoad(loadB.m_inputs[0]);
    }
    // The body of a destructor runs before the members are destroyed, so the loads let go of the
    // wire's output ports while these still exist.
    ~WirePropagation() override {
        loadA.m_inputs[0]->SetLink(nullptr);
        loadB.m_inputs[0]->SetLink(nullptr);
    }
    // Sets the driver's level directly and evaluates the wire at once, so no event for the driver
    // itself enters the queue or the counts.
    void Evaluate(int level) {
        driver->m_nLevel = level;
        wire->Simulate(&sim);
    }

    CSimulator sim;
    CDriver drivers;
    COutputPort* driver;
    CProbe loadA;
    CProbe loadB;
    // Declared last and therefore destroyed first, while the driver and the loads it is connected
    // to are still alive.
    std::unique_ptr<CWire> wire = MakeWire();
};

// The wire takes the level at time 40 within the evaluation itself; only the waking of the loads
// is delayed, to time 41.
TEST_F(WirePropagation, AChangedLevelReachesEveryLoadOneUnitLater) {
    sim.m_nTime = 40;
    Evaluate(LEVEL_HIGH);
    EXPECT_EQ(wire->m_nLastLevel, LEVEL_HIGH);
    for (COutputPort* out : wire->m_outputs) EXPECT_EQ(out->m_nLevel, LEVEL_HIGH);
    RunUntil(sim, 60);
    EXPECT_EQ(loadA.wakes, (std::vector<CProbe::Wake>{{41, LEVEL_HIGH}}));
    EXPECT_EQ(loadB.wakes, (std::vector<CProbe::Wake>{{41, LEVEL_HIGH}}));
}

TEST_F(WirePropagation, UnchangedAndUndefinedLevelsStopAtTheWire) {
    Evaluate(LEVEL_LOW);
    Evaluate(LEVEL_LOW);
    // Two events from the first evaluation, one per load; the second evaluation finds the level
    // equal to m_nLastLevel and adds none.
    EXPECT_EQ(sim.GetPendingCount(), 2u);
    Evaluate(LEVEL_UNDEFINED);
    EXPECT_EQ(sim.GetPendingCount(), 2u);
    EXPECT_EQ(wire->m_nLastLevel, LEVEL_LOW) << "keeps its colour";
    EXPECT_EQ(wire->m_outputs[0]->m_nLevel, LEVEL_LOW);
    driver->m_nLevel = LEVEL_LOW;
    // The driver's raw level stays low, but negation makes its effective level high. The wire
    // compares the effective level, sees a change and adds two more events.
    driver->m_bNegated = true;
    wire->Simulate(&sim);
    EXPECT_EQ(wire->m_outputs[0]->m_nLevel, LEVEL_HIGH) << "the driver's effective level";
    EXPECT_EQ(sim.GetPendingCount(), 4u);
}

// Collecting the connection points, as a rebuild does, resets the last level to -1. Without that
// reset the unchanged high level would stop at the wire, and loads linked by the rebuild would not
// learn of it.
TEST_F(WirePropagation, ARebuildMakesTheWirePassItsLevelAgain) {
    Evaluate(LEVEL_HIGH);
    std::vector<CConnectionPoint> points;
    wire->CollectConnectionPoints(points);
    EXPECT_EQ(wire->m_nLastLevel, -1);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].wire, wire.get());
    EXPECT_EQ(points[0].port, nullptr);
    EXPECT_EQ((CPoint{points[0].x, points[0].y}), (CPoint{100, 0}));
    Evaluate(LEVEL_HIGH);
    EXPECT_EQ(sim.GetPendingCount(), 4u);
}

// A missing driver counts as an open level. It differs from the initial -1 and is passed on once;
// the second evaluation finds it unchanged, so one event stays pending.
TEST(WireSimulation, AWireWithoutDriverPassesOpenOnceUntilTheNextRebuild) {
    auto wire = MakeWire();
    wire->AddSegment(0, 0, 10, 0);
    CProbe load;
    wire->AddLoad(load.m_inputs[0]);
    CSimulator sim;
    wire->Simulate(&sim);
    EXPECT_EQ(wire->m_outputs[0]->m_nLevel, LEVEL_OPEN);
    EXPECT_EQ(wire->m_nLastLevel, LEVEL_OPEN);
    wire->Simulate(&sim);
    EXPECT_EQ(sim.GetPendingCount(), 1u);
    load.m_inputs[0]->SetLink(nullptr);
}

// Through the real rebuild: a gate drives a wire whose far node touches another gate.
TEST(WireRebuild, NodesLinkToPortsAtTheirPointsButNotToTheMiddleOfASegment) {
    CComplexComponent level(nullptr, CComponentFrame(), "Schaltung");
    auto* source = new CGate(&level, CComponentFrame(100, 100), "X", GATE_NOT);    // out (140,110)
    auto* sink = new CGate(&level, CComponentFrame(200, 100), "X", GATE_NOT);      // in (190,110)
    auto* bystander = new CGate(&level, CComponentFrame(160, 90), "X", GATE_NOT);  // in (150,100)
    auto* wire = new CWire(&level, CComponentFrame(0, 0), "X");
    wire->AddSegment(140, 110, 190, 110);
    // Runs up from the middle of the first segment to (150,70) and passes over the bystander's
    // input at (150,100). No node lies there, so that input must stay unlinked.
    wire->AddSegment(150, 110, 150, 100 - 30);
    level.m_children = {source, sink, bystander, wire};
    // The second pass shows that rebuilding replaces links and ports instead of adding to them:
    // the counts of one must hold both times.
    for (int i = 0; i < 2; ++i) {
        RebuildConnections(&level);
        ASSERT_EQ(wire->m_inputs.size(), 1u);
        EXPECT_EQ(wire->m_inputs[0]->m_pLink, source->m_outputs[0]);
        EXPECT_EQ(source->m_outputs[0]->m_receivers, (std::vector<CComponent*>{wire}));
        ASSERT_EQ(wire->m_outputs.size(), 1u);
        EXPECT_EQ(sink->m_inputs[0]->m_pLink, wire->m_outputs[0]);
        EXPECT_EQ(bystander->m_inputs[0]->m_pLink, nullptr);
    }

    CSimulator sim;
    level.Simulate(&sim);
    RunUntil(sim, 100);
    // The source gate's input is unconnected, so its output is open, and that level travels
    // through the wire and the sink gate as well.
    EXPECT_EQ(wire->m_nLastLevel, LEVEL_OPEN);
    EXPECT_EQ(sink->m_outputs[0]->GetLevel(), LEVEL_OPEN);
    EXPECT_EQ(source->m_outputs[0]->GetLevel(), LEVEL_OPEN);
}
