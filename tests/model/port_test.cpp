/*
 * Tests input and output ports from construction through levels, links and sending to drawing. The
 * level is stored in the output port; an input reads it through its link, and each end applies its
 * own negation on the way. Send stores a level and queues a wake-up in the simulator if there is a
 * receiver. The drawing cases share DrawOnePort, which draws into a recording device context whose
 * logged calls are then compared with worked-out coordinates.
 */
#include "model/port.h"

#include <gtest/gtest.h>

#include <vector>

#include "../components/recordingdc.h"
#include "sim/level.h"
#include "sim/simulator.h"
#include "testcomponents.h"

namespace {

TEST(PortConstruction, IdStartsAsTheNameAndLocationIsCopied) {
    CTestComponent c(nullptr, 0, 0);
    CPortLocation where{SIDE_BOTTOM, 2};
    CInputPort in(&c, where, "e1");
    where.index = 5;
    EXPECT_EQ(in.m_strId, "e1");
    EXPECT_EQ(in.m_strName, "e1");
    // The caller's index was already 5 by now, so reading 2 proves that the port holds its own
    // copy.
    EXPECT_EQ(in.m_pLocation->index, 2);
    EXPECT_EQ(in.m_nDirection, PORT_INPUT);
    EXPECT_FALSE(in.m_bNegated);
    EXPECT_EQ(in.m_pLink, nullptr);
    COutputPort out(&c, where, "Q");
    EXPECT_EQ(out.m_nDirection, PORT_OUTPUT);
    EXPECT_EQ(out.m_nLevel, LEVEL_UNDEFINED);
    EXPECT_TRUE(out.m_receivers.empty());
}

TEST(PortLevels, UnconnectedInputReadsOpenWhetherOrNotNegated) {
    CTestComponent c(nullptr, 0, 0);
    CInputPort* in = c.AddInput(SIDE_LEFT, 0);
    EXPECT_EQ(in->GetLevel(), LEVEL_OPEN);
    in->m_bNegated = true;
    // Without a link there is no level to invert, so negation must not turn open into something
    // else.
    EXPECT_EQ(in->GetLevel(), LEVEL_OPEN);
}

TEST(PortLevels, NegationOnEitherEndSwapsOnlyZeroAndOne) {
    // The stored value goes straight into m_nLevel; output and input are what GetLevel must return
    // at each end. With LOW stored and both ends negated, the output reads HIGH and the input
    // turns that back into LOW.
    struct Case {
        int stored;
        bool outNegated, inNegated;
        int output, input;
    };
    const Case cases[] = {
        {LEVEL_LOW, false, false, LEVEL_LOW, LEVEL_LOW},
        {LEVEL_LOW, true, false, LEVEL_HIGH, LEVEL_HIGH},
        {LEVEL_LOW, true, true, LEVEL_HIGH, LEVEL_LOW},
        {LEVEL_HIGH, false, true, LEVEL_HIGH, LEVEL_LOW},
        {LEVEL_UNDEFINED, true, true, LEVEL_UNDEFINED, LEVEL_UNDEFINED},
        {LEVEL_UNDEFINED, false, true, LEVEL_UNDEFINED, LEVEL_UNDEFINED},
        {LEVEL_OPEN, true, false, LEVEL_OPEN, LEVEL_OPEN},
        {LEVEL_OPEN, false, true, LEVEL_OPEN, LEVEL_OPEN},
    };
    for (const Case& k : cases) {
        CTestComponent c(nullptr, 0, 0);
        COutputPort* out = c.AddOutput(SIDE_RIGHT, 0);
        CInputPort* in = c.AddInput(SIDE_LEFT, 0);
        out->m_nLevel = k.stored;
        out->m_bNegated = k.outNegated;
        in->m_bNegated = k.inNegated;
        in->SetLink(out);
        EXPECT_EQ(out->GetLevel(), k.output) << k.stored << k.outNegated << k.inNegated;
        EXPECT_EQ(in->GetLevel(), k.input) << k.stored << k.outNegated << k.inNegated;
        // Negation applies on reading only, so the queries above must leave the stored level as it
        // was.
        EXPECT_EQ(out->m_nLevel, k.stored);
    }
}

TEST(PortLinks, SetReceiverReplacesAndDisconnectForgets) {
    CTestComponent a(nullptr, 0, 0), b(nullptr, 0, 0);
    COutputPort* out = a.AddOutput(SIDE_RIGHT, 0);
    CInputPort* in = b.AddInput(SIDE_LEFT, 0);
    out->m_receivers = {&a, &b};
    out->SetReceiver(&b);
    EXPECT_EQ(out->m_receivers, (std::vector<CComponent*>{&b}));
    in->SetLink(out);
    in->Disconnect();
    out->Disconnect();
    EXPECT_EQ(in->m_pLink, nullptr);
    EXPECT_TRUE(out->m_receivers.empty());
}

TEST(PortSend, SetsTheLevelAndWakesTheFirstReceiverAfterTheDelayAndNothingWithoutReceiver) {
    CTestComponent a(nullptr, 0, 0), b(nullptr, 0, 0), c(nullptr, 0, 0);
    COutputPort* out = a.AddOutput(SIDE_RIGHT, 0);
    CSimulator sim;
    out->Send(&sim, LEVEL_HIGH, 10);
    // Without a receiver nothing is queued, but the new level is still stored.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
    EXPECT_EQ(out->m_nLevel, LEVEL_HIGH);

    out->m_receivers = {&b, &c};
    out->Send(&sim, LEVEL_LOW, 3);
    EXPECT_EQ(out->m_nLevel, LEVEL_LOW);
    // Two receivers are listed, yet one Send queues a single event.
    EXPECT_EQ(sim.GetPendingCount(), 1u);
    // The delay of 3 counts from time 0, so three advances reach the moment the event is due, and
    // Deliver then empties the queue.
    for (int t = 0; t < 3; ++t) sim.Advance();
    ASSERT_EQ(sim.GetTime(), 3);
    EXPECT_TRUE(sim.Deliver());
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

// Draws one port of a 40 x 30 body at (100, 200) on `side`, index 1.
CRecordingDC DrawOnePort(int side, const std::string& name, bool negated) {
    CTestComponent c(nullptr, 100, 200);
    // The minimum sizes must be set before FitSizeToPorts runs, because the expected coordinates
    // rely on a 40 x 30 body.
    c.m_pFrame->minWidth = 40;
    c.m_pFrame->minHeight = 30;
    COutputPort* port = c.AddOutput(side, 1, name);
    port->m_bNegated = negated;
    c.FitSizeToPorts();
    CRecordingDC dc;
    // Set before drawing so that the check afterwards can show that DrawPort puts the caller's
    // alignment back. Background mode and font are checked likewise, since drawing a name changes
    // both.
    dc.SetTextAlign(TA_RIGHT_TOP);
    port->DrawPort(&dc);
    EXPECT_EQ(dc.Align(), TA_RIGHT_TOP);
    EXPECT_EQ(dc.BkMode(), BK_OPAQUE);
    EXPECT_EQ(dc.Font().face, "System");
    return dc;
}

TEST(PortDrawing, NameStubCircleAndDiamondPerSide) {
    // The name's position on the right and bottom sides depends on the text height, so it is taken
    // from the recorder's own metric.
    const int th = CRecordingDC::CharHeight(CFont{"Arial", 8});
    // The stub runs 6 units outward from the body edge and the pin centre lies 10 units out. On
    // the right the edge is at x 140, the stub ends at 146 and the pin is at 150. An escapement of
    // 2700 is in tenths of a degree, so it means 270 degrees. The circle holds the left, top,
    // right and bottom of its bounding box.
    struct Case {
        int side;
        CPoint text;
        int escapement, align;
        CPoint stubFrom, stubTo;
        std::vector<int> circle;
        CPoint pin;
    };
    // Body: x 100, y 200, w 40, h 30; index 1.
    const Case cases[] = {
        {SIDE_TOP,
         {127, 203},
         2700,
         TA_LEFT_TOP,
         {120, 200},
         {120, 194},
         {116, 197, 123, 204},
         {120, 190}},
        {SIDE_RIGHT,
         {137, 230 - 10 - th - 3},
         0,
         TA_RIGHT_TOP,
         {140, 210},
         {146, 210},
         {137, 206, 144, 213},
         {150, 210}},
        {SIDE_BOTTOM,
         {100 + 10 + th + 3, 227},
         2700,
         TA_RIGHT_TOP,
         {120, 230},
         {120, 236},
         {117, 227, 124, 234},
         {120, 240}},
        {SIDE_LEFT,
         {103, 213},
         0,
         TA_LEFT_TOP,
         {100, 220},
         {94, 220},
         {97, 217, 104, 224},
         {90, 220}},
    };
    for (const Case& k : cases) {
        CRecordingDC dc = DrawOnePort(k.side, "Q", true);
        ASSERT_EQ(dc.ops.size(), 9u) << k.side;
        // The name has to be drawn first. Each recorded operation carries the font, alignment and
        // background mode in force at that call, so they can be checked although DrawPort restores
        // them afterwards.
        const auto& text = dc.ops[0];
        EXPECT_EQ(text.name, "TextOut");
        EXPECT_EQ(text.text, "Q");
        EXPECT_EQ((CPoint{text.args[0], text.args[1]}), k.text) << k.side;
        EXPECT_EQ(text.font, (CFont{"Arial", 8, k.escapement}));
        EXPECT_EQ(text.align, k.align);
        EXPECT_EQ(text.bkMode, BK_TRANSPARENT);

        const auto lines = dc.Polylines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], (std::vector<CPoint>{k.stubFrom, k.stubTo})) << k.side;
        const CPoint p = k.pin;
        // The diamond is a closed path, so its first corner is repeated as a fifth point. Its
        // corners lie 4 units from the pin, which makes the stub end exactly on one: 150 - 4 = 146
        // on the right.
        EXPECT_EQ(
            lines[1],
            (std::vector<CPoint>{
                {p.x - 4, p.y}, {p.x, p.y - 4}, {p.x + 4, p.y}, {p.x, p.y + 4}, {p.x - 4, p.y}}))
            << k.side;
        // The box is 7 x 7 and straddles the body edge, on the left from x 97 to 104 around the
        // edge at 100.
        EXPECT_EQ(dc.Calls("Ellipse").at(0).args, k.circle) << k.side;
        EXPECT_EQ(dc.Calls("Ellipse").at(0).bkMode, BK_TRANSPARENT);
    }
}

TEST(PortDrawing, UnnamedPlainPortDrawsOnlyStubAndDiamond) {
    CRecordingDC dc = DrawOnePort(SIDE_LEFT, "", false);
    EXPECT_TRUE(dc.Calls("TextOut").empty());
    EXPECT_TRUE(dc.Calls("Ellipse").empty());
    // The two polylines are the stub and the diamond; name and negation circle are left out
    // independently of them.
    EXPECT_EQ(dc.Polylines().size(), 2u);
}

}  // namespace
