/*
 * Checks the flip-flop, shift register and RAM kinds of one device class, from their ports and
 * sizes to their simulated behaviour and the cells a point can toggle. The simulation tests mostly
 * go through Bench, which drives the inputs by hand, moves the simulator to a time and evaluates
 * the device there. An evaluation sets the level on the output ports at once, but the probes
 * behind them wake only when the delayed events are delivered. Tests therefore read Outputs
 * directly after an evaluation and run the simulator further before they look at wakes. The toggle
 * tests need no simulator and work on the stored cells alone.
 */
#include "components/sequentialdevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devicetesting.h"
#include "model/commandids.h"
#include "recordingdc.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

struct PortShape {
    int side;
    int index;
    std::string name;
};

// Input and output lists alike: each port's side, index and name in list order.
template <class Ports>
void ExpectPorts(const Ports& ports, const std::vector<PortShape>& expected) {
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from
    // reading past the end of a shorter port list.
    ASSERT_EQ(ports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ports[i]->m_pLocation->side, expected[i].side) << i;
        EXPECT_EQ(ports[i]->m_pLocation->index, expected[i].index) << i;
        EXPECT_EQ(ports[i]->m_strName, expected[i].name) << i;
    }
}

// The list order of the outputs differs from their index order: output 0 sits at index 2 and
// output 1, the one named "1", at index 0. Later tests address outputs by list position.
TEST(SequentialInsertion, FlipFlopHasSetResetAndTwoOutputsInA50By40Body) {
    CSequentialDevice ff(nullptr, CComponentFrame(10, 20), "X", SEQ_RS_FLIPFLOP);
    ExpectPorts(ff.m_inputs, {{SIDE_LEFT, 0, "s"}, {SIDE_LEFT, 2, "r"}});
    ExpectPorts(ff.m_outputs, {{SIDE_RIGHT, 2, ""}, {SIDE_RIGHT, 0, "1"}});
    EXPECT_EQ(ff.m_pFrame->width, 50);
    EXPECT_EQ(ff.m_pFrame->height, 40);
    EXPECT_EQ(ff.m_pFrame->minWidth, 50);
    EXPECT_EQ(ff.m_pFrame->minHeight, 40);
    EXPECT_EQ(ff.m_nFlipFlopState, 1);
    EXPECT_EQ(ff.GetCommandId(), ID_INSERT_RS_FLIPFLOP);
}

// The last clock starts at 0, so a first evaluation with a low clock sees no change.
TEST(SequentialInsertion, ShiftRegisterHasThreeInputsAndTwoOutputs) {
    CSequentialDevice reg(nullptr, CComponentFrame(10, 20), "X", SEQ_SHIFT_REGISTER);
    ExpectPorts(reg.m_inputs, {{SIDE_LEFT, 0, ""}, {SIDE_LEFT, 1, ""}, {SIDE_LEFT, 2, ""}});
    ExpectPorts(reg.m_outputs, {{SIDE_RIGHT, 2, ""}, {SIDE_RIGHT, 0, ""}});
    EXPECT_EQ(reg.m_pFrame->width, 50);
    EXPECT_EQ(reg.m_pFrame->height, 40);
    EXPECT_EQ(reg.m_nLastClock, 0);
    EXPECT_EQ(reg.GetCommandId(), ID_INSERT_SHIFT_REGISTER);
}

TEST(SequentialInsertion, RamPortsSitAtTheirConnectionPointsOfAn80By210Body) {
    CSequentialDevice ram(nullptr, CComponentFrame(100, 200), "X", SEQ_RAM);
    EXPECT_EQ(ram.m_pFrame->width, 80);
    EXPECT_EQ(ram.m_pFrame->height, 210);
    EXPECT_EQ(ram.m_pFrame->minWidth, 80);
    EXPECT_EQ(ram.m_pFrame->minHeight, 210);
    EXPECT_EQ(ram.GetCommandId(), ID_INSERT_RAM);
    struct Expected {
        const char* name;
        CPoint point;
    };
    // Points are absolute and lie 10 units outside the body placed at (100, 200). The data inputs
    // are above it at 200 - 10 = 190, the left inputs at 100 - 10 = 90, and the outputs below it
    // at 200 + 210 + 10 = 420.
    const Expected inputs[] = {{"e0", {140, 190}},  {"e1", {150, 190}},  {"e2", {160, 190}},
                               {"e3", {170, 190}},  {"W", {90, 230}},    {"CS", {90, 240}},
                               {"adr0", {90, 290}}, {"adr1", {90, 300}}, {"adr2", {90, 310}},
                               {"adr3", {90, 320}}};
    const Expected outputs[] = {
        {"a0", {140, 420}}, {"a1", {150, 420}}, {"a2", {160, 420}}, {"a3", {170, 420}}};
    ASSERT_EQ(ram.m_inputs.size(), 10u);
    ASSERT_EQ(ram.m_outputs.size(), 4u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(ram.m_inputs[i]->m_strName, inputs[i].name);
        EXPECT_EQ(ram.m_inputs[i]->GetConnectionPoint(), inputs[i].point) << inputs[i].name;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ram.m_outputs[i]->m_strName, outputs[i].name);
        EXPECT_EQ(ram.m_outputs[i]->GetConnectionPoint(), outputs[i].point) << outputs[i].name;
    }
}

// A kind outside the known three can still be constructed and gets command id 0, while an unknown
// type name gives -1.
TEST(SequentialKinds, TypeNamesAndUnknownKinds) {
    EXPECT_STREQ(CSequentialDevice::TypeName(SEQ_RS_FLIPFLOP), "rsff");
    EXPECT_STREQ(CSequentialDevice::TypeName(SEQ_RAM), "ram");
    EXPECT_STREQ(CSequentialDevice::TypeName(SEQ_SHIFT_REGISTER), "shiftregister");
    EXPECT_STREQ(CSequentialDevice::TypeName(1), "");
    EXPECT_EQ(CSequentialDevice::KindFromTypeName("ram"), SEQ_RAM);
    EXPECT_EQ(CSequentialDevice::KindFromTypeName("clock"), -1);
    CSequentialDevice other(nullptr, CComponentFrame(0, 0), "X", 3);
    EXPECT_EQ(other.GetCommandId(), 0u);
}

// A device with its inputs driven by hand and a probe behind each output. Time moves on
// because a keeper event lies far ahead.
struct Bench {
    explicit Bench(int kind) : device(nullptr, CComponentFrame(0, 0), "X", kind) {
        for (CInputPort* in : device.m_inputs) inputs.push_back(driver.Drive(in, LEVEL_OPEN));
        // The probes get their final number before the first Watch, because growing the vector
        // later could move probes that are already being watched.
        probes.resize(device.m_outputs.size());
        for (std::size_t i = 0; i < device.m_outputs.size(); ++i) {
            probes[i].Watch(device.m_outputs[i]);
        }
        // This event stays pending through every test here, so GetPendingCount reads 1 when the
        // device has scheduled nothing.
        sim.Post(CSimEvent{&keeper, 1000000});
    }
    // Disconnects input i, so that it reads open.
    void Open(std::size_t i) { device.m_inputs[i]->SetLink(nullptr); }
    // Links the input again before setting its level, which undoes an earlier Open. The device
    // doesn't react until it is evaluated.
    void Set(std::size_t i, int level) {
        device.m_inputs[i]->SetLink(inputs[i]);
        inputs[i]->m_nLevel = level;
    }
    // Sets the inputs, moves time to `time` and evaluates the device there.
    void EvaluateAt(int time, const std::vector<std::pair<std::size_t, int>>& levels) {
        // Events due up to `time` are delivered before the inputs change. Inputs that are not in
        // the list keep their previous level, which is open at the start.
        RunUntil(sim, time);
        for (auto [i, level] : levels) Set(i, level);
        device.Simulate(&sim);
    }
    // The levels on the ports right after an evaluation, ahead of what the probes have received.
    std::vector<int> Outputs() const {
        std::vector<int> levels;
        for (const COutputPort* out : device.m_outputs) levels.push_back(out->m_nLevel);
        return levels;
    }

    CSimulator sim;
    CProbe keeper;
    CDriver driver;
    CSequentialDevice device;
    std::vector<COutputPort*> inputs;
    std::vector<CProbe> probes;
};

// ---- RS flip-flop ----

TEST(RsFlipFlop, NewOneWithOpenInputsStaysSetAndSendsAfterTenToThirteenUnits) {
    Bench b(SEQ_RS_FLIPFLOP);
    b.Open(0);
    b.Open(1);
    CExpectedRandom random;
    // The delay of output 0 is drawn before that of output 1, so swapping these two lines would
    // swap the expected times. The remainder of 4 gives 10 to 13 units.
    int upperDelay = 10 + random.Next() % 4;
    int lowerDelay = 10 + random.Next() % 4;
    b.device.Simulate(&b.sim);
    EXPECT_EQ(b.device.m_nFlipFlopState, 1);
    EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_LOW, LEVEL_HIGH}));
    RunUntil(b.sim, 20);
    EXPECT_EQ(b.probes[0].wakes, (std::vector<CProbe::Wake>{{upperDelay, LEVEL_LOW}}));
    EXPECT_EQ(b.probes[1].wakes, (std::vector<CProbe::Wake>{{lowerDelay, LEVEL_HIGH}}));
}

TEST(RsFlipFlop, FollowsTheSetResetTable) {
    struct Step {
        int s;
        int r;
        int state;
        int upper;
        int lower;
    };
    // State 2 stands for both inputs having been high. It differs from 0 and 1 in that both
    // outputs are low, and it survives a hold like the other two.
    const Step steps[] = {
        {1, 0, 1, 0, 1}, {0, 0, 1, 0, 1},  // set, then hold
        {0, 1, 0, 1, 0}, {0, 0, 0, 1, 0},  // reset, then hold
        {1, 1, 2, 0, 0}, {0, 0, 2, 0, 0},  // both high: both low, and they stay low
        {2, 1, 2, 0, 0}, {1, 3, 2, 0, 0},  // undefined or open never set or reset
        {1, 0, 1, 0, 1},
    };
    Bench b(SEQ_RS_FLIPFLOP);
    int time = 0;
    for (const Step& step : steps) {
        // Steps are 20 units apart, more than the longest delay of 13, so the wakes of one step
        // arrive before the next one begins.
        time += 20;
        b.EvaluateAt(time, {{0, step.s}, {1, step.r}});
        EXPECT_EQ(b.device.m_nFlipFlopState, step.state) << "at " << time;
        EXPECT_EQ(b.Outputs(), (std::vector<int>{step.upper, step.lower})) << "at " << time;
    }
    // Both outputs are scheduled at every evaluation, changed or not.
    RunUntil(b.sim, time + 14);
    // Nine steps give nine wakes on each probe, holds included. The run to time + 14 covers the
    // last delay of at most 13.
    EXPECT_EQ(b.probes[0].wakes.size(), std::size(steps));
    EXPECT_EQ(b.probes[1].wakes.size(), std::size(steps));
}

// ---- shift register ----

TEST(ShiftRegister, ClockLowAtTheStartSendsNothingThenARiseSendsAndAFallShifts) {
    Bench b(SEQ_SHIFT_REGISTER);
    b.EvaluateAt(0, {{0, LEVEL_HIGH}, {1, LEVEL_LOW}, {2, LEVEL_HIGH}});
    EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_UNDEFINED, LEVEL_UNDEFINED}));
    EXPECT_EQ(b.sim.GetPendingCount(), 1u);  // only the keeper

    // The rise sends the last stage, which is still low, and loads nothing yet. The pending count
    // of 3 is the keeper plus one event for each output.
    b.EvaluateAt(10, {{1, LEVEL_HIGH}});
    EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_LOW, LEVEL_LOW}));
    EXPECT_EQ(b.device.m_shiftCells[0][0], LEVEL_LOW);
    EXPECT_EQ(b.sim.GetPendingCount(), 3u);

    b.EvaluateAt(30, {{1, LEVEL_LOW}});
    // Inputs 0 and 2 are the data of the two rows and input 1 is the clock. The fall loads both
    // rows into stage 0.
    EXPECT_EQ(b.device.m_shiftCells[0][0], LEVEL_HIGH);
    EXPECT_EQ(b.device.m_shiftCells[0][1], LEVEL_HIGH);
    EXPECT_EQ(b.device.m_nLastClock, LEVEL_LOW);
}

TEST(ShiftRegister, AValueReachesTheOutputsAfterFourFallingEdges) {
    Bench b(SEQ_SHIFT_REGISTER);
    b.EvaluateAt(0, {{0, LEVEL_HIGH}, {1, LEVEL_LOW}, {2, LEVEL_LOW}});
    int time = 0;
    int fourthFall = 0;
    // Falls come at 100, 200, 300 and 400. The high value enters stage 0 at the first and reaches
    // stage 3, which feeds the outputs, at the fourth, so the last wake is due between 410 and
    // 413.
    for (int edge = 1; edge <= 4; ++edge) {
        b.EvaluateAt(time += 50, {{1, LEVEL_HIGH}});
        b.EvaluateAt(time += 50, {{1, LEVEL_LOW}});
        if (edge < 4) {
            EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_LOW, LEVEL_LOW})) << edge;
        }
        fourthFall = time;
    }
    EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_HIGH, LEVEL_LOW}));
    RunUntil(b.sim, fourthFall + 14);
    ASSERT_FALSE(b.probes[0].wakes.empty());
    CProbe::Wake last = b.probes[0].wakes.back();
    EXPECT_EQ(last.level, LEVEL_HIGH);
    EXPECT_GE(last.time, fourthFall + 10);
    EXPECT_LE(last.time, fourthFall + 13);
    // Row 1 was fed low throughout, so a high wake here would mean that the rows mix.
    for (const CProbe::Wake& wake : b.probes[1].wakes) EXPECT_EQ(wake.level, LEVEL_LOW);
    // The earlier wakes all read low: the value travelled through all four stages.
    for (std::size_t i = 0; i + 1 < b.probes[0].wakes.size(); ++i) {
        EXPECT_EQ(b.probes[0].wakes[i].level, LEVEL_LOW) << i;
    }
}

TEST(ShiftRegister, OpenDataLoadsZeroAndUndefinedLoadsUnchanged) {
    Bench b(SEQ_SHIFT_REGISTER);
    b.device.m_shiftCells[0][0] = LEVEL_HIGH;
    b.device.m_shiftCells[0][1] = LEVEL_HIGH;
    b.EvaluateAt(0, {{1, LEVEL_HIGH}});
    b.Open(0);
    b.Open(2);
    b.EvaluateAt(10, {{1, LEVEL_LOW}});
    EXPECT_EQ(b.device.m_shiftCells[0][0], LEVEL_LOW);
    EXPECT_EQ(b.device.m_shiftCells[0][1], LEVEL_LOW);
    // Stage 1 receives what stage 0 held before this edge, although stage 0 is overwritten with
    // low in the same step.
    EXPECT_EQ(b.device.m_shiftCells[1][0], LEVEL_HIGH);

    b.EvaluateAt(20, {{1, LEVEL_HIGH}, {0, LEVEL_UNDEFINED}});
    b.EvaluateAt(30, {{1, LEVEL_LOW}});
    EXPECT_EQ(b.device.m_shiftCells[0][0], LEVEL_UNDEFINED);
}

TEST(ShiftRegister, DataChangesWhileTheClockStaysHighHaveNoEffect) {
    Bench b(SEQ_SHIFT_REGISTER);
    b.EvaluateAt(0, {{1, LEVEL_HIGH}});
    std::size_t pending = b.sim.GetPendingCount();
    // Seeding, drawing one number and seeding again shows what the next draw will be. If the
    // evaluation used up a number, the draw at the end would differ from `next`.
    b.sim.SeedRandom(77);
    int next = b.sim.NextRandom();
    b.sim.SeedRandom(77);
    b.EvaluateAt(0, {{0, LEVEL_HIGH}, {2, LEVEL_HIGH}});
    EXPECT_EQ(b.sim.GetPendingCount(), pending);
    EXPECT_EQ(b.sim.NextRandom(), next);  // not even a delay was drawn
    EXPECT_EQ(b.device.m_shiftCells[0][0], LEVEL_LOW);
}

TEST(ShiftRegister, ChangesToUndefinedOrOpenResendWithoutShifting) {
    Bench b(SEQ_SHIFT_REGISTER);
    // Puts a high value in the last stage: any shift would replace it with the low value of stage
    // 2.
    b.device.m_shiftCells[3][0] = LEVEL_HIGH;
    b.EvaluateAt(0, {{1, LEVEL_HIGH}});
    b.EvaluateAt(10, {{1, LEVEL_UNDEFINED}});
    b.Open(1);
    b.EvaluateAt(20, {});
    b.EvaluateAt(30, {{1, LEVEL_LOW}});  // from open to low is no falling edge
    EXPECT_EQ(b.device.m_shiftCells[3][0], LEVEL_HIGH);
    EXPECT_EQ(b.Outputs(), (std::vector<int>{LEVEL_HIGH, LEVEL_LOW}));
    RunUntil(b.sim, 50);
    // The clock goes high, undefined, open and low. Each of these four changes sends the outputs
    // again, even though none of them shifts.
    EXPECT_EQ(b.probes[0].wakes.size(), 4u);
}

// ---- RAM ----

enum RamInput : std::size_t { E0 = 0, E1, E2, E3, W, CS, ADR0, ADR1, ADR2, ADR3 };

TEST(Ram, WritesAddressFiveOnAFallingWriteAndSendsTheWordOneUnitLater) {
    Bench b(SEQ_RAM);
    // The address is 1 + 4 = 5, with ADR0 as the lowest bit, and the data bits are 0, 1, 0, 1. A
    // high write input stores nothing, but the selected word is already read out, which explains
    // the low wakes at time 1.
    b.EvaluateAt(0, {{E0, 0},
                     {E1, 1},
                     {E2, 0},
                     {E3, 1},
                     {W, 1},
                     {CS, 1},
                     {ADR0, 1},
                     {ADR1, 0},
                     {ADR2, 1},
                     {ADR3, 0}});
    EXPECT_EQ(b.device.m_nAddress, 5);
    EXPECT_EQ(b.device.m_nLastWrite, LEVEL_HIGH);
    EXPECT_EQ(b.Outputs(), (std::vector<int>{0, 0, 0, 0}));
    // The falling write input stores the word and reads it back in the same evaluation, so the new
    // levels are on the outputs at once and reach the probes at 11.
    b.EvaluateAt(10, {{W, 0}});
    for (int bit = 0; bit < RAM_BITS; ++bit) {
        EXPECT_EQ(b.device.m_ramCells[bit][5], bit % 2) << bit;
        for (int a = 0; a < RAM_WORDS; ++a) {
            // Only word 5 may change; the other words must keep their initial low.
            if (a != 5) {
                EXPECT_EQ(b.device.m_ramCells[bit][a], LEVEL_LOW);
            }
        }
    }
    EXPECT_EQ(b.Outputs(), (std::vector<int>{0, 1, 0, 1}));
    RunUntil(b.sim, 11);
    for (int bit = 0; bit < RAM_BITS; ++bit) {
        EXPECT_EQ(b.probes[bit].wakes, (std::vector<CProbe::Wake>{{1, LEVEL_LOW}, {11, bit % 2}}))
            << bit;
    }
}

TEST(Ram, WritesNothingWhileChipSelectIsLow) {
    Bench b(SEQ_RAM);
    b.EvaluateAt(0, {{E0, 1}, {E1, 1}, {E2, 1}, {E3, 1}, {W, 1}, {CS, 0}});
    b.EvaluateAt(10, {{W, 0}});
    // The write input fell while the chip was not selected. Selecting it afterwards only reads
    // word 0 and must not make up for the lost write.
    b.EvaluateAt(20, {{CS, 1}});
    for (int bit = 0; bit < RAM_BITS; ++bit) EXPECT_EQ(b.device.m_ramCells[bit][0], LEVEL_LOW);
    EXPECT_EQ(b.Outputs(), (std::vector<int>{0, 0, 0, 0}));
}

// A write input that is low from the beginning has not fallen, so the first evaluation stores
// nothing despite the selected chip and the high data.
TEST(Ram, NeedsARiseAndAFallOfTheWriteInputBeforeItsFirstWrite) {
    Bench b(SEQ_RAM);
    b.EvaluateAt(0, {{E0, 1}, {W, 0}, {CS, 1}});
    EXPECT_EQ(b.device.m_ramCells[0][0], LEVEL_LOW);
    b.EvaluateAt(10, {{W, 1}});
    EXPECT_EQ(b.device.m_ramCells[0][0], LEVEL_LOW);
    b.EvaluateAt(20, {{W, 0}});
    EXPECT_EQ(b.device.m_ramCells[0][0], LEVEL_HIGH);
}

TEST(Ram, AWriteInputPassingThroughUndefinedStillWritesWhenItReachesLow) {
    Bench b(SEQ_RAM);
    b.EvaluateAt(0, {{E3, 1}, {W, 1}, {CS, 1}});
    b.EvaluateAt(10, {{W, LEVEL_UNDEFINED}});
    // Undefined and open levels do not replace the remembered write level, so the later low still
    // counts as a fall from high. The shift register differs: there an undefined or open clock
    // breaks the edge.
    EXPECT_EQ(b.device.m_nLastWrite, LEVEL_HIGH);
    b.Open(W);
    b.EvaluateAt(20, {});
    EXPECT_EQ(b.device.m_ramCells[3][0], LEVEL_LOW);
    b.EvaluateAt(30, {{W, 0}});
    EXPECT_EQ(b.device.m_ramCells[3][0], LEVEL_HIGH);
}

TEST(Ram, WithChipSelectLowAnAddressChangeLeavesOutputsAndHighlightAlone) {
    Bench b(SEQ_RAM);
    // Cell 3 of bit 0 is set, so reading address 3 by mistake would show up as a high output.
    b.device.m_ramCells[0][3] = LEVEL_HIGH;
    b.EvaluateAt(0, {{CS, 0}, {ADR0, 1}, {ADR1, 1}});
    EXPECT_EQ(b.Outputs(), (std::vector<int>(4, LEVEL_UNDEFINED)));
    EXPECT_EQ(b.sim.GetPendingCount(), 1u);
    CRecordingDC dc;
    b.device.Draw(&dc);
    // The fifth argument of a recorded fill is its colour. White marks the selected word, so no
    // white fill may appear here.
    for (const auto& fill : dc.Calls("FillSolidRect")) {
        EXPECT_NE(fill.args[4], static_cast<int>(COLOR_WHITE));
    }
}

TEST(Ram, OpenAddressInputsSelectAddressZeroAndOpenDataIsStoredAsOpen) {
    Bench b(SEQ_RAM);
    b.EvaluateAt(0, {{E0, 1}, {W, 1}, {CS, 1}});
    // One data input is cut off while the other undriven inputs still have a source at open level.
    // Bit 1 must store LEVEL_OPEN as it is, not turn it into a low.
    b.Open(E1);
    b.EvaluateAt(10, {{W, 0}});
    EXPECT_EQ(b.device.m_nAddress, 0);
    EXPECT_EQ(b.device.m_ramCells[0][0], LEVEL_HIGH);
    EXPECT_EQ(b.device.m_ramCells[1][0], LEVEL_OPEN);
    EXPECT_EQ(b.Outputs()[1], LEVEL_OPEN);
}

// ---- missing ports ----

TEST(SequentialMissingPorts, MissingInputsReadOpenAndMissingOutputsAreSkipped) {
    for (int kind : {SEQ_RS_FLIPFLOP, SEQ_SHIFT_REGISTER, SEQ_RAM}) {
        CSequentialDevice device(nullptr, CComponentFrame(0, 0), "X", kind);
        CDriver driver;
        // Only the first input is kept, driven high; every output is gone.
        for (std::size_t i = 1; i < device.m_inputs.size(); ++i) delete device.m_inputs[i];
        // The list is cut right after its ports are deleted, so that the device holds no pointers
        // to them when it simulates or draws.
        device.m_inputs.resize(1);
        driver.Drive(device.m_inputs[0], LEVEL_HIGH);
        for (COutputPort* out : device.m_outputs) delete out;
        device.m_outputs.clear();
        CSimulator sim;
        device.Simulate(&sim);
        // There is no keeper event in this test, so zero means that the device scheduled nothing
        // at all.
        EXPECT_EQ(sim.GetPendingCount(), 0u) << kind;
        CRecordingDC dc;
        device.Draw(&dc);
        // Toggling depends on the kind and the point, not on ports. (10, 10) lies in stage 0 of a
        // shift register and (40, 30) in bit 0, word 0 of a RAM; the other kinds refuse the same
        // call.
        EXPECT_EQ(device.ToggleShiftCellAt(10, 10), kind == SEQ_SHIFT_REGISTER) << kind;
        EXPECT_EQ(device.ToggleRamCellAt(40, 30), kind == SEQ_RAM) << kind;
    }
}

TEST(SequentialMissingPorts, FlipFlopWithoutResetInputIsSetByItsSetInput) {
    CSequentialDevice ff(nullptr, CComponentFrame(0, 0), "X", SEQ_RS_FLIPFLOP);
    // A new flip-flop starts in state 1, so it is put in 0 first. Otherwise a set could not be
    // told from no change.
    ff.m_nFlipFlopState = 0;
    delete ff.m_inputs[1];
    ff.m_inputs.pop_back();
    CDriver driver;
    driver.Drive(ff.m_inputs[0], LEVEL_HIGH);
    CSimulator sim;
    ff.Simulate(&sim);
    // The missing reset reads open, which never changes the state.
    EXPECT_EQ(ff.m_nFlipFlopState, 0);
}

TEST(SequentialMissingPorts, RamWithoutChipSelectNeverReads) {
    CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
    // Keeps inputs 0 to 4, the four data bits and the write input. Chip select is input 5, so it
    // is gone together with the address.
    for (std::size_t i = 5; i < ram.m_inputs.size(); ++i) delete ram.m_inputs[i];
    ram.m_inputs.resize(5);
    CSimulator sim;
    ram.Simulate(&sim);
    // A missing chip select reads open, which is not high, so no word is read and the outputs stay
    // undefined.
    EXPECT_EQ(ram.m_nChipSelect, LEVEL_OPEN);
    EXPECT_EQ(ram.m_outputs[0]->m_nLevel, LEVEL_UNDEFINED);
}

// ---- cell toggles ----

struct ToggleCase {
    // The number of Rotate calls made before the point is tried.
    int turns;
    // The point is relative to the top left corner of the body as it stands after turning.
    int x;
    int y;
    std::optional<std::pair<int, int>> cell;  // (stage, row index) or (bit, address)
};

class ShiftCellToggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(ShiftCellToggle, HitsTheCellUnderThePointInEveryOrientation) {
    const ToggleCase& c = GetParam();
    // The body is placed away from the origin while the cases use small coordinates, which shows
    // that the position of the frame plays no part in the hit test.
    CSequentialDevice reg(nullptr, CComponentFrame(300, 300), "X", SEQ_SHIFT_REGISTER);
    for (int i = 0; i < c.turns; ++i) reg.Rotate();
    // None of the cases below hits this cell, so it must stay high. It would reveal a call that
    // clears cells it should leave alone.
    reg.m_shiftCells[1][1] = LEVEL_HIGH;
    int before[SHIFT_STAGES][SHIFT_ROWS];
    // Eight cells are four stages of two rows. The count has to follow SHIFT_STAGES and SHIFT_ROWS
    // if either one changes.
    std::copy(&reg.m_shiftCells[0][0], &reg.m_shiftCells[0][0] + 8, &before[0][0]);
    EXPECT_EQ(reg.ToggleShiftCellAt(c.x, c.y), c.cell.has_value());
    for (int s = 0; s < SHIFT_STAGES; ++s) {
        for (int row = 0; row < SHIFT_ROWS; ++row) {
            bool hit = c.cell && c.cell->first == s && c.cell->second == row;
            int expected = hit ? 1 - before[s][row] : before[s][row];
            EXPECT_EQ(reg.m_shiftCells[s][row], expected) << "stage " << s << " row " << row;
        }
    }
}

using Cell = std::pair<int, int>;
// Not turned, the stage is (x - 5) / 10: 14 gives 0 and 15 gives 1. For 47 the formula gives 4,
// yet stage 3 is still hit, whereas with one turn the point at y = 46 hits nothing. The rows split
// at half of the 40 units, so y = 19 is row 0 and y = 20 is row 1.
INSTANTIATE_TEST_SUITE_P(Orientations, ShiftCellToggle,
                         testing::Values(
                             // Not turned, 50 x 40: bands from x = 5, row 1 above half height.
                             ToggleCase{0, 4, 10, std::nullopt}, ToggleCase{0, 5, 10, Cell{0, 0}},
                             ToggleCase{0, 14, 20, Cell{0, 1}}, ToggleCase{0, 15, 19, Cell{1, 0}},
                             ToggleCase{0, 47, 10, Cell{3, 0}}, ToggleCase{0, 44, 39, Cell{3, 1}},
                             ToggleCase{0, -1, 10, std::nullopt},
                             ToggleCase{0, 10, 40, std::nullopt},
                             // One turn, 40 x 50: bands down from y = 5, row 1 on the right half.
                             ToggleCase{1, 25, 7, Cell{0, 0}}, ToggleCase{1, 5, 7, Cell{0, 1}},
                             ToggleCase{1, 20, 44, Cell{3, 0}}, ToggleCase{1, 25, 46, std::nullopt},
                             ToggleCase{1, 25, 4, std::nullopt},
                             // Two turns, 50 x 40: stage 0 on the right, row 1 in the lower half.
                             ToggleCase{2, 7, 5, Cell{3, 1}}, ToggleCase{2, 40, 30, Cell{0, 0}},
                             ToggleCase{2, 47, 5, std::nullopt}, ToggleCase{2, 4, 5, std::nullopt},
                             // Three turns, 40 x 50: stage 0 at the bottom, row 1 on the left half.
                             ToggleCase{3, 5, 7, Cell{3, 0}}, ToggleCase{3, 30, 40, Cell{0, 1}},
                             ToggleCase{3, 19, 15, Cell{2, 0}},
                             ToggleCase{3, 30, 47, std::nullopt}));

TEST(ShiftCellToggleLevels, OnlyZeroAndOneFlipAndNoEventIsQueued) {
    CSequentialDevice reg(nullptr, CComponentFrame(0, 0), "X", SEQ_SHIFT_REGISTER);
    reg.m_shiftCells[0][0] = LEVEL_UNDEFINED;
    // The call reports that a cell was hit, not that its value changed.
    EXPECT_TRUE(reg.ToggleShiftCellAt(6, 6));
    EXPECT_EQ(reg.m_shiftCells[0][0], LEVEL_UNDEFINED);
    reg.ToggleShiftCellAt(6, 26);
    EXPECT_EQ(reg.m_shiftCells[0][1], LEVEL_HIGH);
    // Toggling leaves the output ports as they are; no evaluation has taken place.
    EXPECT_EQ(reg.m_outputs[0]->m_nLevel, LEVEL_UNDEFINED);
}

class RamCellToggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(RamCellToggle, HitsTheCellWhoseSquareHoldsThePoint) {
    const ToggleCase& c = GetParam();
    CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
    for (int i = 0; i < c.turns; ++i) ram.Rotate();
    EXPECT_EQ(ram.ToggleRamCellAt(c.x, c.y), c.cell.has_value());
    // A new RAM has all its cells low, so a hit leaves exactly one high cell and a miss leaves
    // none. Counting over the whole array also catches a second cell changed by mistake.
    int set = 0;
    for (int bit = 0; bit < RAM_BITS; ++bit) {
        for (int a = 0; a < RAM_WORDS; ++a) {
            if (ram.m_ramCells[bit][a] == LEVEL_HIGH) {
                ++set;
                ASSERT_TRUE(c.cell.has_value());
                EXPECT_EQ(Cell(bit, a), *c.cell);
            }
        }
    }
    EXPECT_EQ(set, c.cell ? 1 : 0);
}

// Cells are 10 x 10. Not turned, the bit is (x - 35) / 10 and the word (y - 25) / 10, so (45, 35)
// is bit 1, word 1 and (74, 184) is bit 3, word 15. After one turn, words run from right to left:
// x = 176 gives (184 - 176) / 10 = 0 and x = 25 gives 15. After two turns both directions are
// reversed, and after three only the bits are, so (25, 5) is bit 3, word 0.
INSTANTIATE_TEST_SUITE_P(
    Orientations, RamCellToggle,
    testing::Values(ToggleCase{0, 40, 30, Cell{0, 0}}, ToggleCase{0, 34, 30, std::nullopt},
                    ToggleCase{0, 74, 184, Cell{3, 15}}, ToggleCase{0, 75, 30, std::nullopt},
                    ToggleCase{0, 45, 35, Cell{1, 1}}, ToggleCase{0, 40, 185, std::nullopt},
                    ToggleCase{1, 176, 36, Cell{0, 0}}, ToggleCase{1, 25, 65, Cell{3, 15}},
                    ToggleCase{1, 185, 36, std::nullopt}, ToggleCase{2, 5, 25, Cell{3, 15}},
                    ToggleCase{2, 44, 175, Cell{0, 0}}, ToggleCase{2, 45, 175, std::nullopt},
                    ToggleCase{3, 25, 5, Cell{3, 0}}, ToggleCase{3, 184, 44, Cell{0, 15}},
                    ToggleCase{3, 24, 5, std::nullopt}, ToggleCase{3, -1, 5, std::nullopt}));

TEST(RamCellToggleLevels, UndefinedAndOpenCellsStayAndHighTurnsLow) {
    CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
    // The point (40, 30) lies in bit 0, word 0, so both toggles below act on this cell.
    ram.m_ramCells[0][0] = LEVEL_OPEN;
    ram.ToggleRamCellAt(40, 30);
    EXPECT_EQ(ram.m_ramCells[0][0], LEVEL_OPEN);
    ram.m_ramCells[0][0] = LEVEL_HIGH;
    ram.ToggleRamCellAt(40, 30);
    EXPECT_EQ(ram.m_ramCells[0][0], LEVEL_LOW);
}

}  // namespace
