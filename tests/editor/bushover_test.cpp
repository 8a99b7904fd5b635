/*
 * Builds small circuits in which one wire ends up with a width error, runs the rebuild over the
 * level and compares the text given for that wire. The builders place parts by coordinates alone,
 * so links arise only where ports, wire ends and tunnels meet during RebuildConnections.
 */
#include "editor/bushover.h"

#include <gtest/gtest.h>

#include <functional>

#include "components/rebuildconnections.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "tests/model/testcomponents.h"

namespace {

// The wires below meet this output at (x + 30, y + 10): a source at (0, 0) feeds the wire that
// starts at (30, 10).
void Source(CTestLevel& level, int x, int y, int width) {
    level.Add<CTestComponent>(x, y)->AddOutput(SIDE_RIGHT, 0)->SetWidth(width);
}

// The input lies at (x - 10, y + 10), so a load at (70, 0) takes the wire that ends at (60, 10).
void Load(CTestLevel& level, int x, int y, int width) {
    level.Add<CTestComponent>(x, y)->AddInput(SIDE_LEFT, 0)->SetWidth(width);
}

CWire* Wire(CTestLevel& level, int x1, int y1, int x2, int y2) {
    auto* wire = level.Add<CWire>(CComponentFrame(), "X");
    wire->AddSegment(x1, y1, x2, y2);
    return wire;
}

// The status text over a wire whose width error comes through the wiring parts: the widths
// are named wherever the rebuild knows them, also when they meet only across a tunnel.
TEST(BusHover, AWidthErrorNamesTheWidthsOnBothSides) {
    struct Case {
        const char* name;
        std::function<CWire*(CTestLevel&)> build;
        const char* status;
    };
    const Case cases[] = {
        {"pins on the wire",
         [](CTestLevel& l) {
             Source(l, 0, 0, 8);
             Load(l, 70, 0, 4);
             return Wire(l, 30, 10, 60, 10);
         },
         "Breitenfehler: 8 Bit und 4 Bit"},
        {"4 and 8 bits drive one tunnel name",
         [](CTestLevel& l) {
             Source(l, 0, 0, 4);
             l.Add<CTunnel>(CComponentFrame(40, 40), "X");
             // This source meets its tunnel directly at (230, 10), without a wire. The wire
             // returned belongs to the 4-bit side, yet the text gives the 8 first.
             Source(l, 200, 0, 8);
             l.Add<CTunnel>(CComponentFrame(240, 0), "X");
             return Wire(l, 30, 10, 30, 50);
         },
         "Breitenfehler: 8 Bit und 4 Bit"},
        {"8 bits drive one tunnel name twice",
         [](CTestLevel& l) {
             // Equal widths are an error too when two outputs drive the same name; the text then
             // gives the one width and says it is driven twice.
             Source(l, 0, 0, 8);
             l.Add<CTunnel>(CComponentFrame(40, 40), "X");
             Source(l, 200, 0, 8);
             l.Add<CTunnel>(CComponentFrame(240, 0), "X");
             return Wire(l, 30, 10, 30, 50);
         },
         "Breitenfehler: 8 Bit von zwei Seiten getrieben"},
        {"a splitter's bits driven from both sides",
         [](CTestLevel& l) {
             Source(l, 60, 100, 8);
             l.Add<CSplitter>(CComponentFrame(100, 100), "X");
             // Its output at (140, 140) meets the lower end of the wire whose upper end is at the
             // splitter, so both drive the same 4 bits.
             Source(l, 110, 130, 4);
             return Wire(l, 140, 110, 140, 140);
         },
         "Breitenfehler: 4 Bit von zwei Seiten getrieben"},
    };
    for (const Case& c : cases) {
        CTestLevel level;
        CWire* wire = c.build(level);
        RebuildConnections(&level);
        ASSERT_TRUE(wire->HasWidthError()) << c.name;
        // For an error the tooltip repeats the whole status text.
        const CBusHover hover = BusHoverOf(wire);
        EXPECT_EQ(hover.status, c.status) << c.name;
        EXPECT_EQ(hover.tip, c.status) << c.name;
    }
}

}  // namespace
