/*
 * Checks the gates at three depths: their size and pins after construction and after quarter
 * turns, the level Evaluate gives for chosen inputs, and what Simulate then does to the output
 * port and the simulator's queue. Evaluate and m_nLevel hold the level before the output's own
 * negation, which GetLevel adds on reading. Delays are compared with CExpectedRandom, a second
 * generator stepped beside the simulator's, so the number of draws matters as much as their
 * values.
 */
#include "components/gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "devicetesting.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "recordingdc.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

std::unique_ptr<CGate> MakeGate(int kind, int x = 100, int y = 100) {
    return std::make_unique<CGate>(nullptr, CComponentFrame(x, y), "X", kind);
}

// Links each input to a driver at the level given; level 3 leaves the input unconnected.
void Drive(CDriver& driver, CGate& gate, const std::vector<int>& levels) {
    // A failed assertion leaves only Drive, not the calling test. A shorter list is allowed:
    // inputs past its end stay unconnected, just like those given as LEVEL_OPEN.
    ASSERT_LE(levels.size(), gate.m_inputs.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] != LEVEL_OPEN)
            driver.Drive(gate.m_inputs[i], levels[i]);
    }
}

// Gives the level before output negation, so GATE_NOT hands back its input here: high in, high
// out.
int Evaluate(int kind, const std::vector<int>& levels) {
    auto gate = MakeGate(kind);
    CDriver driver;
    Drive(driver, *gate, levels);
    return gate->Evaluate();
}

}  // namespace

TEST(GateGeometry, AndGateAt100HasPinsWhereTheyAreDocumented) {
    auto gate = MakeGate(GATE_AND);
    EXPECT_EQ(gate->GetSize(), (CSize{30, 40}));
    ASSERT_EQ(gate->m_inputs.size(), 3u);
    ASSERT_EQ(gate->m_outputs.size(), 1u);
    // Connection points lie 10 units outside the body: the left edge at 100 gives x 90 for the
    // inputs, and the right edge at 100 + 30 gives x 140 for the output.
    EXPECT_EQ(gate->m_inputs[0]->GetConnectionPoint(), (CPoint{90, 110}));
    EXPECT_EQ(gate->m_inputs[1]->GetConnectionPoint(), (CPoint{90, 120}));
    EXPECT_EQ(gate->m_inputs[2]->GetConnectionPoint(), (CPoint{90, 130}));
    EXPECT_EQ(gate->m_outputs[0]->GetConnectionPoint(), (CPoint{140, 120}));
}

TEST(GateGeometry, RotatedAndGateTurnsItsPinsOntoTopAndBottom) {
    auto gate = MakeGate(GATE_AND);
    gate->Rotate();
    EXPECT_EQ(gate->GetSize(), (CSize{40, 30}));
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    // Turning moves the ports but keeps their list order, so input 0 still carries the symbol. The
    // turn is clockwise: the topmost input on the left becomes the rightmost on top, hence x 130,
    // 120, 110 for inputs 0, 1, 2.
    EXPECT_EQ(gate->m_inputs[0]->m_strName, "&");
    EXPECT_EQ(gate->m_inputs[0]->GetConnectionPoint(), (CPoint{130, 90}));
    EXPECT_EQ(gate->m_inputs[1]->GetConnectionPoint(), (CPoint{120, 90}));
    EXPECT_EQ(gate->m_inputs[2]->GetConnectionPoint(), (CPoint{110, 90}));
    EXPECT_EQ(gate->m_outputs[0]->GetConnectionPoint(), (CPoint{120, 140}));
}

TEST(GateGeometry, EveryKindHasItsSizeAndKeepsTheExtraWidthWhenTurned) {
    struct Case {
        int kind;
        CSize size;
        CSize turned;
    };
    const Case cases[] = {
        {GATE_AND, {30, 40}, {40, 30}},      {GATE_OR, {30, 40}, {40, 30}},
        {GATE_XOR, {30, 40}, {40, 30}},      {GATE_NOT, {30, 20}, {20, 30}},
        {GATE_TRISTATE, {30, 40}, {40, 30}}, {GATE_MUX, {50, 50}, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CGate::TypeName(c.kind));
        auto gate = MakeGate(c.kind);
        EXPECT_EQ(gate->GetSize(), c.size);
        gate->Rotate();
        EXPECT_EQ(gate->GetSize(), c.turned);
        // One turn is already done, so three more complete the circle and must bring back the
        // original size.
        for (int i = 0; i < 3; ++i) {
            gate->Rotate();
        }
        EXPECT_EQ(gate->GetSize(), c.size);
    }
}

// Levels are assigned by position in m_inputs, which can differ from the index on a side: the
// tristate gate's second input is at position 1 but at index 2 on the left. The multiplexer's
// selects follow its data inputs, at positions 4 and 5.
TEST(GatePorts, EveryKindCreatesItsPinsInEvaluationOrder) {
    struct Pin {
        int side;
        int index;
        const char* name;
        bool negated;
    };
    struct Case {
        int kind;
        Pin output;
        std::vector<Pin> inputs;
    };
    const std::vector<Case> cases = {
        {GATE_AND,
         {SIDE_RIGHT, 1, "", false},
         {{SIDE_LEFT, 0, "&", false}, {SIDE_LEFT, 1, "", false}, {SIDE_LEFT, 2, "", false}}},
        {GATE_OR,
         {SIDE_RIGHT, 1, "", false},
         {{SIDE_LEFT, 0, ">=1", false}, {SIDE_LEFT, 1, "", false}, {SIDE_LEFT, 2, "", false}}},
        {GATE_XOR,
         {SIDE_RIGHT, 1, "", false},
         {{SIDE_LEFT, 0, "=1", false}, {SIDE_LEFT, 1, "", false}, {SIDE_LEFT, 2, "", false}}},
        {GATE_NOT, {SIDE_RIGHT, 0, "", true}, {{SIDE_LEFT, 0, "1", false}}},
        {GATE_TRISTATE,
         {SIDE_RIGHT, 1, "S", false},
         {{SIDE_LEFT, 0, "", false}, {SIDE_LEFT, 2, ">", false}}},
        {GATE_MUX,
         {SIDE_RIGHT, 1, "Out", false},
         {{SIDE_LEFT, 0, "e0", false},
          {SIDE_LEFT, 1, "e1", false},
          {SIDE_LEFT, 2, "e2", false},
          {SIDE_LEFT, 3, "e3", false},
          {SIDE_TOP, 1, "s0", false},
          {SIDE_TOP, 2, "s1", false}}},
    };
    auto expectPin = [](const CPort* port, const Pin& pin) {
        EXPECT_EQ(port->m_pLocation->side, pin.side);
        EXPECT_EQ(port->m_pLocation->index, pin.index);
        EXPECT_EQ(port->m_strName, pin.name);
        EXPECT_EQ(port->m_bNegated, pin.negated);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CGate::TypeName(c.kind));
        auto gate = MakeGate(c.kind);
        ASSERT_EQ(gate->m_outputs.size(), 1u);
        expectPin(gate->m_outputs[0], c.output);
        ASSERT_EQ(gate->m_inputs.size(), c.inputs.size());
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            SCOPED_TRACE(i);
            expectPin(gate->m_inputs[i], c.inputs[i]);
        }
        EXPECT_EQ(gate->m_outputs[0]->m_nLevel, LEVEL_UNDEFINED);
    }
}

TEST(GateKinds, CommandIdsAndTypeNamesFollowTheKind) {
    const unsigned commands[] = {32775, 32779, 32781, 32785, 32828, 0};
    const char* const names[] = {"and", "or", "xor", "not", "tristate", "mux"};
    // The kind indexes both arrays, so the kinds must run from 0 to GATE_MUX without a gap and in
    // the order of the entries.
    for (int kind = 0; kind <= GATE_MUX; ++kind) {
        EXPECT_EQ(MakeGate(kind)->GetCommandId(), commands[kind]);
        EXPECT_STREQ(CGate::TypeName(kind), names[kind]);
        EXPECT_EQ(CGate::KindFromTypeName(names[kind]), kind);
    }
    // The lookup is case-sensitive and reports an unknown name as -1; a kind past the last one
    // yields an empty string, not null.
    EXPECT_EQ(CGate::KindFromTypeName("And"), -1);
    EXPECT_STREQ(CGate::TypeName(6), "");
}

// AND ignores open inputs but lets an undefined one pull the result low. OR looks only for a high.
// XOR wants exactly one high, so three highs give low, unlike a parity gate. The tristate gate
// passes its second input while the first is high, and otherwise gives low, not open.
TEST(GateEvaluation, TruthTablesOverAllFourLevels) {
    constexpr int L = LEVEL_LOW, H = LEVEL_HIGH, U = LEVEL_UNDEFINED, O = LEVEL_OPEN;
    struct Case {
        int kind;
        std::vector<int> inputs;
        int expected;
    };
    const std::vector<Case> cases = {
        {GATE_AND, {H, O, O}, H},   {GATE_AND, {O, O, O}, H},   {GATE_AND, {H, H, H}, H},
        {GATE_AND, {H, U, H}, L},   {GATE_AND, {H, L, O}, L},   {GATE_OR, {O, O, O}, L},
        {GATE_OR, {L, U, O}, L},    {GATE_OR, {L, U, H}, H},    {GATE_XOR, {O, O, O}, L},
        {GATE_XOR, {H, H, L}, L},   {GATE_XOR, {H, H, H}, L},   {GATE_XOR, {U, H, O}, H},
        {GATE_NOT, {O}, O},         {GATE_NOT, {U}, U},         {GATE_NOT, {H}, H},
        {GATE_NOT, {L}, L},         {GATE_TRISTATE, {L, H}, L}, {GATE_TRISTATE, {O, H}, L},
        {GATE_TRISTATE, {U, H}, L}, {GATE_TRISTATE, {H, H}, H}, {GATE_TRISTATE, {H, L}, L},
        {GATE_TRISTATE, {H, U}, U}, {GATE_TRISTATE, {H, O}, O},
    };
    for (const Case& c : cases) {
        // The case is a reference into the vector, so the pointer difference is its index there.
        SCOPED_TRACE(testing::Message()
                     << CGate::TypeName(c.kind) << " case " << (&c - cases.data()));
        EXPECT_EQ(Evaluate(c.kind, c.inputs), c.expected);
    }
}

TEST(GateEvaluation, MultiplexerPassesTheSelectedDataLevelUnchanged) {
    // The selected data input is s0 + 2 * s1: s0 low and s1 high pick e2, which is open here.
    constexpr int L = LEVEL_LOW, H = LEVEL_HIGH, U = LEVEL_UNDEFINED, O = LEVEL_OPEN;
    struct Case {
        int s0;
        int s1;
        int expected;
    };
    // Data e0..e3 are L, U, O, H so that every pick is distinguishable.
    const Case cases[] = {
        {L, L, L},
        {H, L, U},
        {L, H, O},
        {H, H, H},
        // An open select counts as 0: a mux with a free s1 is a 2-to-1 mux.
        {O, L, L},
        {H, O, U},
        {O, H, O},
        {O, O, L},
        // An undefined select leaves the result undefined.
        {U, L, U},
        {L, U, U},
        {U, H, U},
        {H, U, U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s0=" << c.s0 << " s1=" << c.s1);
        EXPECT_EQ(Evaluate(GATE_MUX, {L, U, O, H, c.s0, c.s1}), c.expected);
    }
    // With e0 high, the same selection as in the first case must give high, which rules out a
    // constant low.
    EXPECT_EQ(Evaluate(GATE_MUX, {H, L, O, O, L, L}), H);
}

TEST(GateEvaluation, NegatedPinsMakeNandAndInvertedInputs) {
    auto gate = MakeGate(GATE_AND);
    CDriver driver;
    Drive(driver, *gate, {LEVEL_HIGH, LEVEL_LOW, LEVEL_OPEN});
    // The negated low input counts as high and the open one is ignored, so the AND result stored
    // in m_nLevel is high. The output's negation shows only through GetLevel, which reads low.
    gate->m_inputs[1]->m_bNegated = true;
    gate->m_outputs[0]->m_bNegated = true;
    CSimulator sim;
    gate->Simulate(&sim);
    EXPECT_EQ(gate->m_outputs[0]->m_nLevel, LEVEL_HIGH);
    EXPECT_EQ(gate->m_outputs[0]->GetLevel(), LEVEL_LOW);
}

TEST(GateEvaluation, NotGateOutputReadsOpenWhenItsInputIsUnconnected) {
    auto gate = MakeGate(GATE_NOT);
    CSimulator sim;
    gate->Simulate(&sim);
    EXPECT_EQ(gate->m_outputs[0]->m_nLevel, LEVEL_OPEN);
    // Negation swaps low and high but leaves open as it is, so the inverter's output does not turn
    // into a driven level.
    EXPECT_EQ(gate->m_outputs[0]->GetLevel(), LEVEL_OPEN);
}

// Gates read from a damaged file may lack ports; missing inputs read as unconnected.
TEST(GateEvaluation, MissingPortsReadAsUnconnectedAndNeverCrash) {
    CSimulator sim;
    {
        auto notGate = MakeGate(GATE_NOT);
        for (CInputPort* in : notGate->m_inputs) delete in;
        // The list holds plain pointers, so it must be emptied after the deletes and before
        // Simulate walks it.
        notGate->m_inputs.clear();
        notGate->Simulate(&sim);
        EXPECT_EQ(notGate->m_outputs[0]->m_nLevel, LEVEL_OPEN);
    }
    {
        auto mux = MakeGate(GATE_MUX);
        CDriver driver;
        Drive(driver, *mux, {LEVEL_HIGH, LEVEL_LOW, LEVEL_LOW, LEVEL_LOW});
        // Removes both selects. They count as 0, so e0 is picked and its high comes through.
        for (std::size_t i = 4; i < mux->m_inputs.size(); ++i) delete mux->m_inputs[i];
        mux->m_inputs.resize(4);
        EXPECT_EQ(mux->Evaluate(), LEVEL_HIGH);
    }
    {
        auto tristate = MakeGate(GATE_TRISTATE);
        CDriver driver;
        Drive(driver, *tristate, {LEVEL_HIGH});
        delete tristate->m_inputs[1];
        tristate->m_inputs.resize(1);
        // An enabled gate whose data port is gone gives low, whereas one with an unconnected data
        // port gives open in the truth table above.
        EXPECT_EQ(tristate->Evaluate(), LEVEL_LOW);
    }
    {
        auto orGate = MakeGate(GATE_OR);
        delete orGate->m_outputs[0];
        orGate->m_outputs.clear();
        // The inverter above has already drawn from this simulator, so the seed is set again to
        // line its sequence up with a new CExpectedRandom.
        sim.SeedRandom(1);
        orGate->Simulate(&sim);
        CExpectedRandom lcg;
        lcg.Next();
        EXPECT_EQ(sim.NextRandom(), lcg.Next()) << "a gate without output still draws its delay";
    }
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

namespace {

// Wakes `probe` once per evaluation and returns the delay of each wake-up.
std::vector<int> ObservedDelays(CGate& gate, CSimulator& sim, CProbe& probe, int runs) {
    gate.m_outputs[0]->SetReceiver(&probe);
    std::vector<int> delays;
    for (int i = 0; i < runs; ++i) {
        int start = sim.m_nTime;
        // The probe keeps wake-ups from earlier runs, so waiting is for one more than it had. The
        // gate must schedule a wake-up, or the loop has no end.
        std::size_t seen = probe.wakes.size();
        gate.Simulate(&sim);
        while (probe.wakes.size() == seen) {
            sim.Advance();
            sim.Deliver();
        }
        // Wake times are absolute and the simulator is not reset between runs: a second run
        // starting at 10 and waking at 24 counts as 14.
        delays.push_back(probe.wakes.back().time - start);
    }
    return delays;
}

}  // namespace

TEST(GateDelay, BasicGatesWaitTenOrFourteenAsTheGeneratorDraws) {
    for (int kind : {GATE_AND, GATE_OR, GATE_XOR, GATE_NOT}) {
        SCOPED_TRACE(CGate::TypeName(kind));
        auto gate = MakeGate(kind);
        CProbe probe;
        CSimulator sim;
        std::vector<int> delays = ObservedDelays(*gate, sim, probe, 40);
        CExpectedRandom lcg;
        std::vector<int> expected;
        for (int i = 0; i < 40; ++i) {
            // Each evaluation takes one number; remainder 3 modulo 5 stands for the long delay.
            expected.push_back(lcg.Next() % 5 == 3 ? 14 : 10);
        }
        EXPECT_EQ(delays, expected);
        // Makes sure that the sample contains a long delay, since a run of tens alone would say
        // nothing about that branch.
        EXPECT_NE(std::count(delays.begin(), delays.end(), 14), 0);
    }
}

TEST(GateDelay, ANewSimulatorRepeatsTheSameDelays) {
    auto gate = MakeGate(GATE_XOR);
    CProbe probe;
    std::vector<int> first;
    {
        CSimulator sim;
        // Gate and probe are kept for the second run and only the simulator is new, so the
        // sequence must come from the simulator.
        first = ObservedDelays(*gate, sim, probe, 20);
    }
    CSimulator sim;
    EXPECT_EQ(ObservedDelays(*gate, sim, probe, 20), first);
}

TEST(GateDelay, TristateAndMultiplexerWaitOneUnitWithoutDrawing) {
    for (int kind : {GATE_TRISTATE, GATE_MUX}) {
        auto gate = MakeGate(kind);
        CProbe probe;
        CSimulator sim;
        EXPECT_EQ(ObservedDelays(*gate, sim, probe, 3), (std::vector<int>{1, 1, 1}));
        CExpectedRandom lcg;
        // Equality with the very first expected number shows that three evaluations left the
        // generator untouched.
        EXPECT_EQ(sim.NextRandom(), lcg.Next()) << "no number was drawn";
    }
}

TEST(GateDelay, AnOutputWithoutReceiverSchedulesNothingButStillDraws) {
    auto gate = MakeGate(GATE_AND);
    CSimulator sim;
    gate->Simulate(&sim);
    gate->Simulate(&sim);
    EXPECT_EQ(sim.GetPendingCount(), 0u);
    EXPECT_EQ(gate->m_outputs[0]->m_nLevel, LEVEL_HIGH);
    CExpectedRandom lcg;
    // Skips the two numbers used by the two evaluations; the simulator must now be at its third.
    lcg.Next();
    lcg.Next();
    EXPECT_EQ(sim.NextRandom(), lcg.Next());
}

TEST(GateDrawing, DrawsTheGreyBodyWithTheSymbolAndRestoresTheContext) {
    auto gate = MakeGate(GATE_OR);
    CRecordingDC dc;
    gate->Draw(&dc);
    auto bodies = dc.Calls("Rectangle");
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies[0].args, (std::vector<int>{100, 100, 130, 140}));
    EXPECT_EQ(bodies[0].brush.color, COLOR_GREY);
    bool symbol = false;
    // A gate may write other texts too, so the symbol is searched for by content; it starts 3
    // units inside the body's corner.
    for (const auto& op : dc.Calls("TextOut")) {
        if (op.text == ">=1") {
            symbol = true;
            EXPECT_EQ(op.args, (std::vector<int>{103, 103}));
        }
    }
    EXPECT_TRUE(symbol);
    // These are a device context's initial font and background mode, so Draw must put back what it
    // selects.
    EXPECT_EQ(dc.Font().face, "System");
    EXPECT_EQ(dc.BkMode(), BK_OPAQUE);
}
