/*
 * Checks which ports and wires get linked when a level's connections are rebuilt from coordinates
 * alone. The hand-placed tests put ports and wire nodes on chosen points, call RebuildConnections
 * and compare the links on both sides, the input's source and the output's receivers. The last
 * test builds the same random level twice, runs the fast rebuild on one and the pairwise oracle on
 * the other, and compares them as text made by Links. Bodies are usually fitted to their ports
 * first, because the connection points depend on the body size.
 */
#include "components/rebuildconnections.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "components/wire.h"
#include "tests/components/rebuildoracle.h"
#include "tests/model/testcomponents.h"

namespace {

// Every port of the level described by its place in the tree, with its links, so that two
// identically built levels can be compared after different rebuilds.
std::vector<std::string> Links(const CComponent& level) {
    // Names are assigned in a first pass, since a link may point to a child further down the list.
    // If output 0 of child 0 feeds input 0 of child 1, the result holds "0o0->1," and "1i0<-0o0".
    // Pointers can't be compared between two levels, but these positions can.
    std::map<const CComponent*, int> componentIndex;
    std::map<const CPort*, std::string> portName;
    for (std::size_t c = 0; c < level.m_children.size(); ++c) {
        const CComponent* child = level.m_children[c];
        componentIndex[child] = static_cast<int>(c);
        for (std::size_t i = 0; i < child->m_inputs.size(); ++i) {
            portName[child->m_inputs[i]] = std::to_string(c) + "i" + std::to_string(i);
        }
        for (std::size_t o = 0; o < child->m_outputs.size(); ++o) {
            portName[child->m_outputs[o]] = std::to_string(c) + "o" + std::to_string(o);
        }
    }
    auto owner = [&](const CComponent* c) {
        auto it = componentIndex.find(c);
        // A receiver that is not a child of this level shows up as a question mark instead of
        // failing the lookup.
        return it == componentIndex.end() ? std::string("?") : std::to_string(it->second);
    };
    std::vector<std::string> lines;
    for (const CComponent* child : level.m_children) {
        for (const CInputPort* in : child->m_inputs) {
            lines.push_back(portName[in] + "<-" + (in->m_pLink ? portName[in->m_pLink] : "-"));
        }
        for (const COutputPort* out : child->m_outputs) {
            std::string line = portName[out] + "->";
            // Receivers are listed in stored order, so two levels with the same receivers in a
            // different order count as different.
            for (const CComponent* r : out->m_receivers) line += owner(r) + ",";
            lines.push_back(line);
        }
    }
    return lines;
}

// Each segment is given as x1, y1, x2, y2. The wire has no links to its neighbours until the level
// is rebuilt.
CWire* AddWire(CTestLevel& level, std::vector<std::array<int, 4>> segments) {
    auto* wire = level.Add<CWire>(CComponentFrame(), "X");
    for (const auto& s : segments) wire->AddSegment(s[0], s[1], s[2], s[3]);
    return wire;
}

// Connection points lie 10 units outside the body. The first output is at 0 + 20 + 10 = 30 and its
// input at 40 - 10 = 30, so they meet; the second input is at 41 - 10 = 31 and misses by one,
// which rules out any tolerance.
TEST(RebuildConnections, PortsMeetingAtOnePointLinkWithoutWireButNotOneUnitApart) {
    CTestLevel level;
    auto* a = level.Add<CTestComponent>(0, 0);
    COutputPort* out = a->AddOutput(SIDE_RIGHT, 0);  // (30, 10) on a 20 x 20 body
    auto* b = level.Add<CTestComponent>(40, 0);
    CInputPort* in = b->AddInput(SIDE_LEFT, 0);  // (30, 10)
    auto* c = level.Add<CTestComponent>(41, 40);
    CInputPort* near = c->AddInput(SIDE_LEFT, 0);  // (31, 50)
    auto* d = level.Add<CTestComponent>(0, 40);
    COutputPort* nearOut = d->AddOutput(SIDE_RIGHT, 0);  // (30, 50)
    for (CComponent* x : level.m_children) x->FitSizeToPorts();
    RebuildConnections(&level);
    EXPECT_EQ(in->m_pLink, out);
    EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{b}));
    EXPECT_EQ(near->m_pLink, nullptr);
    EXPECT_TRUE(nearOut->m_receivers.empty());
}

// The second body starts 10 higher and uses index 1, which brings its input to the same point as
// the first. The links are uneven afterwards: both inputs read the output, but the output names
// only the component whose input came last.
TEST(RebuildConnections, OutputWithTwoInputsKeepsOneReceiverTheLastInput) {
    CTestLevel level;
    auto* src = level.Add<CTestComponent>(0, 0);
    COutputPort* out = src->AddOutput(SIDE_RIGHT, 0);
    auto* first = level.Add<CTestComponent>(40, 0);
    CInputPort* in1 = first->AddInput(SIDE_LEFT, 0);
    auto* second = level.Add<CTestComponent>(40, -10);
    CInputPort* in2 = second->AddInput(SIDE_LEFT, 1);
    for (CComponent* x : level.m_children) x->FitSizeToPorts();
    ASSERT_EQ(in2->GetConnectionPoint(), out->GetConnectionPoint());
    RebuildConnections(&level);
    EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{second}));
    EXPECT_EQ(in1->m_pLink, out);
    EXPECT_EQ(in2->m_pLink, out);
}

// Both outputs reach the input's point although their indexes differ. The input can hold one
// source and keeps the output that comes first in the level, while the second output still names c
// as its receiver.
TEST(RebuildConnections, InputBetweenTwoOutputsTakesTheFirstAndBothOutputsReachIt) {
    CTestLevel level;
    auto* a = level.Add<CTestComponent>(0, 0);
    COutputPort* out1 = a->AddOutput(SIDE_RIGHT, 0);
    auto* b = level.Add<CTestComponent>(0, 0);
    COutputPort* out2 = b->AddOutput(SIDE_RIGHT, 1);
    auto* c = level.Add<CTestComponent>(40, 0);
    CInputPort* in = c->AddInput(SIDE_LEFT, 0);
    for (CComponent* x : level.m_children) x->FitSizeToPorts();
    RebuildConnections(&level);
    EXPECT_EQ(in->m_pLink, out1);
    EXPECT_EQ(out1->m_receivers, (std::vector<CComponent*>{c}));
    EXPECT_EQ(out2->m_receivers, (std::vector<CComponent*>{c}));
}

// Two inputs share one point and two outputs share another. A link needs one port of each
// direction, so neither pair may connect.
TEST(RebuildConnections, TwoInputsOrTwoOutputsAloneAtAPointStayUnlinked) {
    CTestLevel level;
    auto* a = level.Add<CTestComponent>(0, 0);
    CInputPort* in1 = a->AddInput(SIDE_RIGHT, 0);
    COutputPort* out1 = a->AddOutput(SIDE_BOTTOM, 0);
    auto* b = level.Add<CTestComponent>(40, 0);
    CInputPort* in2 = b->AddInput(SIDE_LEFT, 0);
    auto* c = level.Add<CTestComponent>(0, 40);
    COutputPort* out2 = c->AddOutput(SIDE_TOP, 1);
    for (CComponent* x : level.m_children) x->FitSizeToPorts();
    ASSERT_EQ(out1->GetConnectionPoint(), out2->GetConnectionPoint());
    RebuildConnections(&level);
    EXPECT_EQ(in1->m_pLink, nullptr);
    EXPECT_EQ(in2->m_pLink, nullptr);
    EXPECT_TRUE(out1->m_receivers.empty());
    EXPECT_TRUE(out2->m_receivers.empty());
}

// Ports of the same component are not excluded from each other, so a component can feed itself.
TEST(RebuildConnections, InputAndOutputOfOneComponentAtOnePointLink) {
    CTestLevel level;
    auto* a = level.Add<CTestComponent>(0, 0);
    COutputPort* out = a->AddOutput(SIDE_RIGHT, 0);
    CInputPort* in = a->AddInput(SIDE_RIGHT, 0);
    a->FitSizeToPorts();
    RebuildConnections(&level);
    EXPECT_EQ(in->m_pLink, out);
    EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{a}));
}

TEST(RebuildConnections, MovedComponentLosesItsOldLinksAndSecondRebuildChangesNothing) {
    CTestLevel level;
    auto* a = level.Add<CTestComponent>(0, 0);
    COutputPort* out = a->AddOutput(SIDE_RIGHT, 0);
    auto* b = level.Add<CTestComponent>(40, 0);
    CInputPort* in = b->AddInput(SIDE_LEFT, 0);
    RebuildConnections(&level);
    const std::vector<std::string> once = Links(level);
    RebuildConnections(&level);
    EXPECT_EQ(Links(level), once);
    ASSERT_EQ(in->m_pLink, out);
    // The input moves from x = 30 to x = 40 while the output stays at 30. Both halves of the old
    // link must be cleared, not just left without a new match.
    b->Offset(10, 0);
    RebuildConnections(&level);
    EXPECT_EQ(in->m_pLink, nullptr);
    EXPECT_TRUE(out->m_receivers.empty());
}

TEST(RebuildConnections, WireNodesTakeTheDriverAndOneLoadPerTouchedInput) {
    CTestLevel level;
    auto* src = level.Add<CTestComponent>(0, 0);
    COutputPort* out = src->AddOutput(SIDE_RIGHT, 0);  // (30, 10)
    auto* sink1 = level.Add<CTestComponent>(70, 0);
    CInputPort* in1 = sink1->AddInput(SIDE_LEFT, 0);  // (60, 10)
    auto* sink2 = level.Add<CTestComponent>(70, 30);
    CInputPort* in2 = sink2->AddInput(SIDE_LEFT, 0);  // (60, 40)
    // The corner (60, 10) belongs to both segments and touches one input. It must give one load,
    // not two, so the wire ends with exactly two outputs.
    CWire* wire = AddWire(level, {{30, 10, 60, 10}, {60, 10, 60, 40}});
    // The second round starts from a wire that already has ports. The size checks would fail if a
    // rebuild added new ports to the old ones.
    for (int round = 0; round < 2; ++round) {
        RebuildConnections(&level);
        ASSERT_EQ(wire->m_inputs.size(), 1u);
        ASSERT_EQ(wire->m_outputs.size(), 2u);
        EXPECT_EQ(wire->m_inputs[0]->m_pLink, out);
        EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{wire}));
        EXPECT_EQ(in1->m_pLink, wire->m_outputs[0]);
        EXPECT_EQ(in2->m_pLink, wire->m_outputs[1]);
        EXPECT_EQ(wire->m_outputs[1]->m_receivers, (std::vector<CComponent*>{sink2}));
        EXPECT_EQ(wire->m_outputs[0]->m_strName, "NLPART");
        EXPECT_EQ(wire->m_nLastLevel, -1);
        // Leaves a value other than -1 behind, so that the check in the second round proves the
        // rebuild resets it.
        wire->m_nLastLevel = 1;
    }
}

// Both wires have a node at (60, 10), but only ports give a wire its input and outputs. The second
// wire touches no port and stays empty, so it does not pick up the first wire's signal.
TEST(RebuildConnections, NodesOfTwoWiresAtOnePointAreNotJoined) {
    CTestLevel level;
    auto* src = level.Add<CTestComponent>(0, 0);
    COutputPort* out = src->AddOutput(SIDE_RIGHT, 0);  // (30, 10)
    CWire* w1 = AddWire(level, {{30, 10, 60, 10}});
    CWire* w2 = AddWire(level, {{60, 10, 90, 10}});
    RebuildConnections(&level);
    EXPECT_EQ(w1->m_inputs.size(), 1u);
    EXPECT_TRUE(w1->m_outputs.empty());
    EXPECT_TRUE(w2->m_inputs.empty());
    EXPECT_TRUE(w2->m_outputs.empty());
    EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{w1}));
}

// A level of random components with ports on a small grid and random wires, built the same way
// for the same seed.
void BuildRandomLevel(CTestLevel& level, unsigned seed) {
    // Each call starts its own generator, so two calls with the same seed make the same draws and
    // give matching levels.
    std::mt19937 rng(seed);
    // Multiples of 10 from 0 to 10 * (n - 1). The coarse grid makes ports and wire nodes coincide
    // often enough to be worth comparing.
    auto grid = [&rng](int n) { return static_cast<int>(rng() % n) * 10; };
    const int components = 5 + rng() % 30;
    for (int i = 0; i < components; ++i) {
        auto* c = level.Add<CTestComponent>(grid(8), grid(8));
        const int ins = rng() % 5, outs = rng() % 4;
        for (int k = 0; k < ins; ++k) c->AddInput(rng() % 4, rng() % 3);
        for (int k = 0; k < outs; ++k) c->AddOutput(rng() % 4, rng() % 3);
        if (rng() % 3 == 0)
            c->Rotate();
        c->FitSizeToPorts();
        if (rng() % 4 == 0) {
            std::vector<std::array<int, 4>> segments;
            for (int s = 1 + rng() % 3; s > 0; --s) {
                // Ends run from -10 to 100. Components start at 0 to 70 and their ports stick out
                // by 10, so nodes can also reach ports left of or above the outermost bodies.
                segments.push_back({grid(12) - 10, grid(12) - 10, grid(12) - 10, grid(12) - 10});
            }
            AddWire(level, segments);
        }
    }
}

TEST(RebuildConnections, MakesTheSameLinksAsComparingEveryPairOnRandomLevels) {
    int directLinks = 0, wireLoads = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CTestLevel fast, oracle;
        BuildRandomLevel(fast, seed);
        BuildRandomLevel(oracle, seed);
        RebuildConnections(&fast);
        RebuildConnectionsByPairs(&oracle);
        ASSERT_EQ(Links(fast), Links(oracle)) << "seed " << seed;
        // A stale state from the first rebuild must not leak into the next one.
        RebuildConnections(&fast);
        RebuildConnectionsByPairs(&oracle);
        ASSERT_EQ(Links(fast), Links(oracle)) << "seed " << seed << ", second rebuild";
        // Counts what the seeds produced. Without this, levels in which nothing ever met would
        // pass the comparison with empty links on both sides.
        for (const CComponent* c : fast.m_children) {
            for (const CInputPort* in : c->m_inputs) {
                if (!in->m_pLink)
                    continue;
                // An input whose source port belongs to a wire is a wire load; any other source
                // means the two ports met directly.
                ++(dynamic_cast<const CWire*>(in->m_pLink->m_pOwner) ? wireLoads : directLinks);
            }
        }
    }
    // The random levels really exercise both kinds of link.
    EXPECT_GT(directLinks, 300);
    EXPECT_GT(wireLoads, 100);
}

}  // namespace
