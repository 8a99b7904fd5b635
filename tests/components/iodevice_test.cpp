/*
 * Checks the switch, clock, pins, displays and label of CIoDevice: first what the constructor sets
 * up for each kind, then how each behaves under Activate, Simulate, Rotate and Draw. Simulate
 * reads the inputs or the stored state, updates m_nState and, for driving kinds, sets the output
 * at once, while a watching receiver is woken one time unit later. Most tests therefore start a
 * device, move the simulator on and compare the probe's recorded (time, level) pairs. Pins need a
 * link to a port of the surrounding component, which the tests set by hand.
 */
#include "components/iodevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicetesting.h"
#include "model/commandids.h"
#include "recordingdc.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

// Expected place and name of one port. The name is compared for inputs only; an output's name is
// not looked at.
struct PortSpec {
    int side;
    int index;
    std::string name;
};

// One row of expectations for a freshly inserted kind. A minimum size of 0 by 0 is the value
// expected for kinds that set no minimum.
struct InsertionCase {
    int kind;
    const char* type;
    unsigned commandId;
    int width;
    int height;
    int minWidth;
    int minHeight;
    std::string name;
    std::vector<PortSpec> inputs;
    std::vector<PortSpec> outputs;
};

class IoDeviceInsertion : public testing::TestWithParam<InsertionCase> {};

TEST_P(IoDeviceInsertion, CreatesTheKindsPortsSizeAndName) {
    const InsertionCase& c = GetParam();
    // Only the position is passed in, so the size and minimum size checked below must come from
    // the kind.
    CIoDevice device(nullptr, CComponentFrame(100, 50), "X", c.kind);
    EXPECT_EQ(device.m_pFrame->x, 100);
    EXPECT_EQ(device.m_pFrame->y, 50);
    EXPECT_EQ(device.m_pFrame->width, c.width);
    EXPECT_EQ(device.m_pFrame->height, c.height);
    EXPECT_EQ(device.m_pFrame->minWidth, c.minWidth);
    EXPECT_EQ(device.m_pFrame->minHeight, c.minHeight);
    EXPECT_EQ(device.GetName(), c.name);
    EXPECT_EQ(device.m_pFrame->id, "X");
    EXPECT_EQ(device.GetCommandId(), c.commandId);
    EXPECT_STREQ(CIoDevice::TypeName(c.kind), c.type);
    EXPECT_EQ(CIoDevice::KindFromTypeName(c.type), c.kind);
    EXPECT_EQ(device.m_nState, 0);
    // Both clock durations start at 200 for each kind in the table, not just for the clock.
    EXPECT_EQ(device.m_nLowTime, 200);
    EXPECT_EQ(device.m_nHighTime, 200);
    EXPECT_EQ(device.m_bClockPhase, 0);
    EXPECT_EQ(device.m_pIcInput, nullptr);
    EXPECT_EQ(device.m_pIcOutput, nullptr);
    // Must be an assertion that stops the test, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(device.m_inputs.size(), c.inputs.size());
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        EXPECT_EQ(device.m_inputs[i]->m_pLocation->side, c.inputs[i].side) << i;
        EXPECT_EQ(device.m_inputs[i]->m_pLocation->index, c.inputs[i].index) << i;
        EXPECT_EQ(device.m_inputs[i]->m_strName, c.inputs[i].name) << i;
    }
    ASSERT_EQ(device.m_outputs.size(), c.outputs.size());
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
        EXPECT_EQ(device.m_outputs[i]->m_pLocation->side, c.outputs[i].side) << i;
        EXPECT_EQ(device.m_outputs[i]->m_pLocation->index, c.outputs[i].index) << i;
        EXPECT_EQ(device.m_outputs[i]->m_nLevel, LEVEL_UNDEFINED) << i;
    }
}

// Ports at index 0 to count - 1 on the left. Just the seven-input list names its first port "0";
// LeftInputs(1) gives a single unnamed port.
std::vector<PortSpec> LeftInputs(int count) {
    std::vector<PortSpec> ports;
    for (int i = 0; i < count; ++i) {
        ports.push_back({SIDE_LEFT, i, i == 0 && count == 7 ? "0" : ""});
    }
    return ports;
}

// Each row runs the test above once. A new kind needs its row here, with ports in list order,
// since the comparison goes by position.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, IoDeviceInsertion,
    testing::Values(
        InsertionCase{
            DEVICE_SWITCH, "switch", ID_INSERT_SWITCH, 20, 20, 0, 0, "", {}, {{SIDE_RIGHT, 0, ""}}},
        InsertionCase{DEVICE_LED, "led", ID_INSERT_LED, 20, 20, 0, 0, "", LeftInputs(1), {}},
        InsertionCase{DEVICE_SEVEN_SEGMENT,
                      "siebensegmentanzeige",
                      ID_INSERT_SEVEN_SEGMENT,
                      50,
                      80,
                      50,
                      80,
                      "",
                      LeftInputs(7),
                      {}},
        InsertionCase{DEVICE_INPUT_PIN,
                      "inputpin",
                      ID_INSERT_INPUT_PIN,
                      40,
                      20,
                      40,
                      20,
                      "In",
                      {},
                      {{SIDE_RIGHT, 0, ""}}},
        InsertionCase{DEVICE_OUTPUT_PIN,
                      "outputpin",
                      ID_INSERT_OUTPUT_PIN,
                      40,
                      20,
                      40,
                      20,
                      "Out",
                      LeftInputs(1),
                      {}},
        InsertionCase{DEVICE_NUMBER_DISPLAY,
                      "display",
                      ID_INSERT_NUMBER_DISPLAY,
                      50,
                      20,
                      0,
                      0,
                      "",
                      {{SIDE_TOP, 0, ""}, {SIDE_TOP, 1, ""}, {SIDE_TOP, 2, ""}, {SIDE_TOP, 3, ""}},
                      {}},
        InsertionCase{
            DEVICE_CLOCK, "clock", ID_INSERT_CLOCK, 30, 20, 30, 20, "", {}, {{SIDE_RIGHT, 0, ""}}},
        InsertionCase{DEVICE_LABEL, "label", ID_INSERT_LABEL, 20, 20, 0, 0, "Text", {}, {}}));

// Kinds outside the table are tolerated, not rejected: the constructor still makes a device, but
// one without ports and with command 0.
TEST(IoDeviceKinds, UnknownKindHasNoTypeAndNoCommand) {
    EXPECT_STREQ(CIoDevice::TypeName(8), "");
    EXPECT_STREQ(CIoDevice::TypeName(-1), "");
    EXPECT_EQ(CIoDevice::KindFromTypeName("rsff"), -1);
    CIoDevice device(nullptr, CComponentFrame(0, 0), "X", 9);
    EXPECT_EQ(device.GetCommandId(), 0u);
    EXPECT_TRUE(device.m_inputs.empty());
    EXPECT_TRUE(device.m_outputs.empty());
}

// ---- clock ----

TEST(Clock, LowTwoHundredHighThreeHundredChangesAndWakesItsReceiverOneUnitLater) {
    CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
    clock.m_nLowTime = 200;
    clock.m_nHighTime = 300;
    CProbe probe;
    probe.Watch(clock.m_outputs[0]);
    CSimulator sim;
    // Starting the clock drives the low phase immediately, so the first recorded level is already
    // low at time 0.
    clock.Simulate(&sim);

    std::vector<std::pair<int, int>> changes;  // (time, level of the port)
    int last = clock.m_outputs[0]->m_nLevel;
    changes.push_back({0, last});
    // Stopping at 702 includes the wake-up at 701 and stays clear of the next change at 1000.
    while (sim.m_nTime < 702) {
        sim.Advance();
        sim.Deliver();
        // The level is compared instead of counting deliveries, because the probe's own wake-ups
        // are delivered by the same loop.
        if (clock.m_outputs[0]->m_nLevel != last) {
            last = clock.m_outputs[0]->m_nLevel;
            changes.push_back({sim.m_nTime, last});
        }
    }
    // Changes fall at 0 + 200 = 200, 200 + 300 = 500 and 500 + 200 = 700; the receiver sees each
    // of them one unit later.
    std::vector<std::pair<int, int>> expected = {
        {0, LEVEL_LOW}, {200, LEVEL_HIGH}, {500, LEVEL_LOW}, {700, LEVEL_HIGH}};
    EXPECT_EQ(changes, expected);
    std::vector<CProbe::Wake> wakes = {
        {1, LEVEL_LOW}, {201, LEVEL_HIGH}, {501, LEVEL_LOW}, {701, LEVEL_HIGH}};
    EXPECT_EQ(probe.wakes, wakes);
}

TEST(Clock, ResumesFromItsPhaseWhenASimulationIsRestarted) {
    CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
    {
        CSimulator sim;
        clock.Simulate(&sim);
        // The phase names the level to drive next. It is flipped as soon as the low level is out,
        // not when the low time has passed.
        EXPECT_EQ(clock.m_bClockPhase, 1);
    }
    // The first simulator is gone together with the clock's pending wake-up. The phase kept in the
    // device is what makes the second start drive high instead of low.
    CSimulator restarted;
    clock.Simulate(&restarted);
    EXPECT_EQ(clock.m_nState, LEVEL_HIGH);
    EXPECT_EQ(clock.m_outputs[0]->m_nLevel, LEVEL_HIGH);
    EXPECT_EQ(clock.m_bClockPhase, 0);
}

// At time 1 both the receiver's wake-up for the low level and the clock's own wake-up are due. The
// clock must come first, so the receiver reads the new high and never sees the initial low.
TEST(Clock, WithDurationOneIsWokenBeforeItsReceivers) {
    CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
    clock.m_nLowTime = 1;
    clock.m_nHighTime = 1;
    CProbe probe;
    probe.Watch(clock.m_outputs[0]);
    CSimulator sim;
    clock.Simulate(&sim);
    RunUntil(sim, 3);
    // At each time the clock has already changed when the receiver reads.
    std::vector<CProbe::Wake> wakes = {{1, LEVEL_HIGH}, {2, LEVEL_LOW}, {3, LEVEL_HIGH}};
    EXPECT_EQ(probe.wakes, wakes);
}

// A wake-up at or before the current time would stall the clock, so durations under 1 count as 1
// and the level changes at each unit.
TEST(Clock, DurationsBelowOneStillMoveOnByOneUnit) {
    for (int duration : {0, -1, -100000}) {
        CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
        clock.m_nLowTime = duration;
        clock.m_nHighTime = duration;
        CSimulator sim;
        clock.Simulate(&sim);
        std::vector<int> levels;
        for (int t = 1; t <= 4; ++t) {
            sim.Advance();
            // Requires a delivery at each single unit; a gap would mean that the clock had waited
            // longer than 1.
            ASSERT_TRUE(sim.Deliver()) << "duration " << duration << " time " << t;
            levels.push_back(clock.m_outputs[0]->m_nLevel);
        }
        EXPECT_EQ(levels, (std::vector<int>{1, 0, 1, 0})) << duration;
        // Only the clock's own next wake-up is pending: nothing fell due before now.
        EXPECT_EQ(sim.GetPendingCount(), 1u);
    }
}

TEST(Clock, HugeDurationDoesNotWrapIntoThePast) {
    CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
    // This is the largest 32-bit int, so adding it to a current time of 3 would overflow; the test
    // starts the clock at 3 to reach that case.
    clock.m_nLowTime = 2147483647;
    CProbe keeper;
    CSimulator sim;
    sim.Post(CSimEvent{&keeper, 5});  // keeps time moving
    RunUntil(sim, 3);
    clock.Simulate(&sim);
    RunUntil(sim, 5);
    // The clock stays low: its wake-up lies far ahead, not before the current time.
    EXPECT_EQ(clock.m_outputs[0]->m_nLevel, LEVEL_LOW);
    // The phase was flipped once, by the start alone. The one event left is the clock's, since the
    // keeper's fell due at 5.
    EXPECT_EQ(clock.m_bClockPhase, 1);
    EXPECT_EQ(sim.GetPendingCount(), 1u);
}

// ---- switch ----

TEST(Switch, ActivateTogglesBetweenZeroAndOneOnly) {
    CIoDevice sw(nullptr, CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    sw.Activate();
    EXPECT_EQ(sw.m_nState, 1);
    sw.Activate();
    EXPECT_EQ(sw.m_nState, 0);
    // A state other than 0 or 1 is left alone, so a click does not turn 2 into a valid switch
    // position.
    sw.m_nState = 2;
    sw.Activate();
    EXPECT_EQ(sw.m_nState, 2);
}

TEST(Switch, ClickedWhileSimulatingDrivesAtOnceAndWakesTheReceiverNextUnit) {
    CIoDevice sw(nullptr, CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    CProbe probe;
    probe.Watch(sw.m_outputs[0]);
    CProbe keeper;
    CSimulator sim;
    sim.Post(CSimEvent{&keeper, 50});  // keeps time moving
    RunUntil(sim, 7);
    // The order matters: Activate only flips the state, and Simulate then carries it to the
    // output. Clicked at 7, the switch drives at 7 and its receiver wakes at 8.
    sw.Activate();
    sw.Simulate(&sim);
    EXPECT_EQ(sw.m_outputs[0]->m_nLevel, LEVEL_HIGH);
    RunUntil(sim, 8);
    EXPECT_EQ(probe.wakes, (std::vector<CProbe::Wake>{{8, LEVEL_HIGH}}));
}

TEST(Switch, WithoutReceiverTakesTheLevelButQueuesNothing) {
    CIoDevice sw(nullptr, CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    CSimulator sim;
    sw.Activate();
    sw.Simulate(&sim);
    EXPECT_EQ(sw.m_outputs[0]->m_nLevel, LEVEL_HIGH);
    // Events are posted for receivers only, so an unwatched output leaves the queue empty although
    // its level has changed.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

TEST(Switch, ClickedWithoutSimulationChangesOnlyItsState) {
    CIoDevice sw(nullptr, CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    sw.Activate();
    EXPECT_EQ(sw.m_nState, 1);
    // Without a call to Simulate the port still has its level from construction.
    EXPECT_EQ(sw.m_outputs[0]->m_nLevel, LEVEL_UNDEFINED);
}

// ---- pins ----

struct IcFixture {
    // Stands in for the surrounding component, with one input and one output for pins to link to.
    // It is declared before the driver and so outlives it; a pin created after the fixture is
    // destroyed before both.
    CComponent ic{nullptr, CComponentFrame(0, 0), "ic"};
    CDriver driver;
    // Plain pointers to the ports that are also entered in the component's lists, kept for direct
    // access in the tests.
    CInputPort* icInput;
    COutputPort* icOutput;
    IcFixture() {
        icInput = new CInputPort(&ic, {SIDE_LEFT, 0}, "e0");
        ic.m_inputs.push_back(icInput);
        icOutput = new COutputPort(&ic, {SIDE_RIGHT, 0}, "a0");
        ic.m_outputs.push_back(icOutput);
    }
};

TEST(InputPin, OutsideAnIcNeverChangesItsOutput) {
    CIoDevice pin(nullptr, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
    CProbe probe;
    probe.Watch(pin.m_outputs[0]);
    CSimulator sim;
    pin.Simulate(&sim);
    // With no linked port the pin does nothing at all: its output stays undefined instead of
    // turning open.
    EXPECT_EQ(pin.m_outputs[0]->m_nLevel, LEVEL_UNDEFINED);
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

// The pin takes the level as seen behind the outer port's negation: a driven high on a negated
// input arrives as low. Undefined has no inverse and passes unchanged.
TEST(InputPin, CopiesTheIcInputWithItsNegationOntoItsOutput) {
    struct Case {
        int driven;
        bool negated;
        int expected;
    };
    for (Case c : {Case{LEVEL_HIGH, false, LEVEL_HIGH}, Case{LEVEL_HIGH, true, LEVEL_LOW},
                   Case{LEVEL_UNDEFINED, true, LEVEL_UNDEFINED}}) {
        IcFixture f;
        f.driver.Drive(f.icInput, c.driven);
        f.icInput->m_bNegated = c.negated;
        CIoDevice pin(&f.ic, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
        // The parent alone is not relied on; the link decides which outer port the pin reads.
        pin.m_pIcInput = f.icInput;
        CProbe probe;
        probe.Watch(pin.m_outputs[0]);
        CSimulator sim;
        pin.Simulate(&sim);
        EXPECT_EQ(pin.m_nState, c.expected);
        RunUntil(sim, 1);
        EXPECT_EQ(probe.wakes, (std::vector<CProbe::Wake>{{1, c.expected}}));
    }
}

TEST(InputPin, ReadsOpenWhenTheIcInputHasNoDriver) {
    IcFixture f;
    CIoDevice pin(&f.ic, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
    pin.m_pIcInput = f.icInput;
    CSimulator sim;
    pin.Simulate(&sim);
    // A linked port without a driver reads open, and the pin hands that on. This differs from a
    // pin without a link, which leaves its output undefined.
    EXPECT_EQ(pin.m_outputs[0]->m_nLevel, LEVEL_OPEN);
}

TEST(OutputPin, DrivesItsNegatedIcOutputSoTheOutsideSeesTheInvertedLevel) {
    IcFixture f;
    f.icOutput->m_bNegated = true;
    CIoDevice pin(&f.ic, CComponentFrame(0, 0), "X", DEVICE_OUTPUT_PIN);
    pin.m_pIcOutput = f.icOutput;
    f.driver.Drive(pin.m_inputs[0], LEVEL_HIGH);
    CProbe outside;
    outside.Watch(f.icOutput);
    CSimulator sim;
    pin.Simulate(&sim);
    EXPECT_EQ(pin.m_nState, LEVEL_HIGH);
    // The pin writes the plain level and leaves the negation to the port, so m_nLevel is high
    // while the receiver outside reads low. Inverting in the pin as well would cancel the effect.
    EXPECT_EQ(f.icOutput->m_nLevel, LEVEL_HIGH);
    RunUntil(sim, 1);
    EXPECT_EQ(outside.wakes, (std::vector<CProbe::Wake>{{1, LEVEL_LOW}}));
}

TEST(OutputPin, WithoutLinkOnlyRecordsWhatItReads) {
    CIoDevice pin(nullptr, CComponentFrame(0, 0), "X", DEVICE_OUTPUT_PIN);
    CSimulator sim;
    pin.Simulate(&sim);
    // The unconnected input is still read and stored as open, even though there is no port to pass
    // it to.
    EXPECT_EQ(pin.m_nState, LEVEL_OPEN);
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

TEST(InputPin, OneQuarterTurnPutsTheOutputBelowAndTurnsTheName) {
    CIoDevice pin(nullptr, CComponentFrame(10, 20), "X", DEVICE_INPUT_PIN);
    pin.Rotate();
    // The minimum size turns along with the frame, from 40 by 20 to 20 by 40; otherwise the old
    // minimum width of 40 would keep the turned pin wide.
    EXPECT_EQ(pin.m_pFrame->minWidth, 20);
    EXPECT_EQ(pin.m_pFrame->minHeight, 40);
    EXPECT_EQ(pin.m_pFrame->width, 20);
    EXPECT_EQ(pin.m_pFrame->height, 40);
    EXPECT_EQ(pin.m_outputs[0]->m_pLocation->side, SIDE_BOTTOM);
    CRecordingDC dc;
    pin.Draw(&dc);
    std::vector<CRecordingDC::Op> texts;
    for (const auto& op : dc.Calls("TextOut")) {
        // Filters by content, so that other texts drawn by the pin do not count.
        if (op.text == "In")
            texts.push_back(op);
    }
    ASSERT_EQ(texts.size(), 1u);
    CFont upright{"Courier New", 12, 0, false};
    int h = CRecordingDC::CharHeight(upright);
    // Text turned by 270 degrees runs downwards and its height extends to the left of the starting
    // point. The start is therefore moved right by one character height, to 10 + h.
    EXPECT_EQ(texts[0].args, (std::vector<int>{10 + h, 22}));
    // Escapement is given in tenths of a degree, so 2700 means 270 degrees.
    EXPECT_EQ(texts[0].font.escapement, 2700);
    EXPECT_EQ(texts[0].font.face, "Courier New");
}

// ---- displays ----

class NumberDisplayDecoding : public testing::TestWithParam<std::pair<std::vector<int>, int>> {};

// The first list entry weighs 8 and the last 1, and only a high level counts: {1, 1} gives 8 + 4 =
// 12, and {2, 3, 1, 0} gives 2.
TEST_P(NumberDisplayDecoding, WeighsTheInputsEightFourTwoOneInListOrder) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_NUMBER_DISPLAY);
    CDriver driver;
    driver.DriveAll(display, GetParam().first);
    CSimulator sim;
    display.Simulate(&sim);
    EXPECT_EQ(display.m_nState, GetParam().second);
    // A display has no outputs, so evaluating it must not queue anything.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

// List order runs from the rightmost input (index 0 on the top side) to the leftmost.
INSTANTIATE_TEST_SUITE_P(
    Levels, NumberDisplayDecoding,
    testing::Values(std::pair{std::vector<int>{0, 0, 0, 1}, 1},  // only the leftmost high
                    std::pair{std::vector<int>{1, 0, 0, 0}, 8},  // only the rightmost high
                    std::pair{std::vector<int>{1, 1, 1, 1}, 15},
                    std::pair{std::vector<int>{2, 3, 1, 0}, 2},  // undefined and open count 0
                    std::pair{std::vector<int>{1, 1}, 12}));     // two inputs left unconnected

// Finds the port by its drawn position instead of its list index, which ties the weights to what a
// user sees: binary digits read as usual, with the weights growing to the left or right only as
// the layout puts them.
TEST(NumberDisplay, LeftmostInputIsTheOnesBit) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_NUMBER_DISPLAY);
    // The leftmost input is the one with the smallest connection point x.
    std::size_t leftmost = 0;
    for (std::size_t i = 1; i < display.m_inputs.size(); ++i) {
        if (display.m_inputs[i]->GetConnectionPoint().x <
            display.m_inputs[leftmost]->GetConnectionPoint().x) {
            leftmost = i;
        }
    }
    CDriver driver;
    driver.Drive(display.m_inputs[leftmost], LEVEL_HIGH);
    CSimulator sim;
    display.Simulate(&sim);
    EXPECT_EQ(display.m_nState, 1);
}

// Input i sets bit i, and undefined or open inputs set none: {2, 3, 1, 0, 0, 0, 1} gives 4 + 64 =
// 68. The mask is stored as it is and not translated into a digit.
TEST(SevenSegment, SetsOneBitPerHighInputWithoutDecoding) {
    struct Case {
        std::vector<int> levels;
        int mask;
    };
    for (const Case& c : {Case{{0, 1, 1, 0, 0, 0, 0}, 6}, Case{{1, 1, 1, 1, 1, 1, 1}, 127},
                          Case{{2, 3, 1, 0, 0, 0, 1}, 68}, Case{{}, 0}}) {
        CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_SEVEN_SEGMENT);
        CDriver driver;
        driver.DriveAll(display, c.levels);
        CSimulator sim;
        display.Simulate(&sim);
        EXPECT_EQ(display.m_nState, c.mask);
    }
}

TEST(Led, ShowsTheLevelOfItsInput) {
    for (int level : {LEVEL_LOW, LEVEL_HIGH, LEVEL_UNDEFINED}) {
        CIoDevice led(nullptr, CComponentFrame(0, 0), "X", DEVICE_LED);
        CDriver driver;
        driver.Drive(led.m_inputs[0], level);
        CSimulator sim;
        led.Simulate(&sim);
        EXPECT_EQ(led.m_nState, level);
    }
    CIoDevice unconnected(nullptr, CComponentFrame(0, 0), "X", DEVICE_LED);
    CSimulator sim;
    unconnected.Simulate(&sim);
    // Unlike the number displays, which count open as 0, the LED keeps open as a state of its own.
    EXPECT_EQ(unconnected.m_nState, LEVEL_OPEN);
}

TEST(DevicesWithMissingPorts, TreatAMissingInputAsUnconnectedAndDriveNothingExtra) {
    for (int kind : {DEVICE_LED, DEVICE_OUTPUT_PIN, DEVICE_NUMBER_DISPLAY, DEVICE_SEVEN_SEGMENT,
                     DEVICE_SWITCH, DEVICE_CLOCK, DEVICE_INPUT_PIN}) {
        IcFixture f;
        CIoDevice device(&f.ic, CComponentFrame(0, 0), "X", kind);
        // The ports are deleted through the device's lists, which must then be cleared before
        // anything walks them again.
        for (CInputPort* in : device.m_inputs) delete in;
        for (COutputPort* out : device.m_outputs) delete out;
        device.m_inputs.clear();
        device.m_outputs.clear();
        // Both links are set for each kind, so a kind that wrongly used one would have a real port
        // to act on.
        device.m_pIcInput = f.icInput;
        device.m_pIcOutput = f.icOutput;
        CProbe outside;
        outside.Watch(f.icOutput);
        CSimulator sim;
        device.Simulate(&sim);
        // Two units are enough for a wake-up that follows the start by one unit.
        RunUntil(sim, 2);
        if (kind == DEVICE_LED || kind == DEVICE_OUTPUT_PIN) {
            EXPECT_EQ(device.m_nState, LEVEL_OPEN) << kind;
        }
        if (kind == DEVICE_OUTPUT_PIN) {
            // The output pin still drives its linked port, passing the missing input on as open at
            // time 1.
            EXPECT_EQ(outside.wakes, (std::vector<CProbe::Wake>{{1, LEVEL_OPEN}}));
        }
        if (kind == DEVICE_NUMBER_DISPLAY || kind == DEVICE_SEVEN_SEGMENT) {
            EXPECT_EQ(device.m_nState, 0) << kind;
        }
        // Drawing has no expectation of its own; it has to get through without any ports.
        CRecordingDC dc;
        device.Draw(&dc);
    }
}

// A quarter turn of 50 by 80 would give 80 by 50, but the minimum height of 80 does not turn, so
// the frame becomes 80 by 80. The second turn gives 50 by 80 again, so the enlarged height is not
// carried over as a width.
TEST(SevenSegment, QuarterTurnsKeepItsMinimumSizeAndItsUprightDigit) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_SEVEN_SEGMENT);
    // Lights all seven segments, so that each of them takes part in the comparison of shapes.
    display.m_nState = 127;
    CRecordingDC before;
    display.Draw(&before);
    display.Rotate();
    EXPECT_EQ(display.m_pFrame->width, 80);
    EXPECT_EQ(display.m_pFrame->height, 80);
    EXPECT_EQ(display.m_pFrame->minWidth, 50);
    EXPECT_EQ(display.m_pFrame->minHeight, 80);
    EXPECT_EQ(display.m_inputs[0]->m_pLocation->side, SIDE_TOP);
    CRecordingDC turned;
    display.Draw(&turned);
    display.Rotate();
    EXPECT_EQ(display.m_pFrame->width, 50);
    EXPECT_EQ(display.m_pFrame->height, 80);
    EXPECT_EQ(display.m_inputs[0]->m_pLocation->side, SIDE_RIGHT);
    EXPECT_EQ(display.m_pFrame->rotation, 2);
    // Reduces a drawing to its polygon coordinates. Both drawings have the frame at the same
    // position, so equal lists mean that the digit neither turned nor moved.
    auto shapes = [](const CRecordingDC& dc) {
        std::vector<std::vector<int>> polygons;
        for (const auto& op : dc.Calls("Polygon")) polygons.push_back(op.args);
        return polygons;
    };
    EXPECT_EQ(shapes(turned), shapes(before));
}

TEST(NumberDisplay, QuarterTurnMakesItNarrowAndTurnsItsValue) {
    CIoDevice display(nullptr, CComponentFrame(100, 100), "X", DEVICE_NUMBER_DISPLAY);
    display.m_nState = 15;
    display.Rotate();
    EXPECT_EQ(display.m_pFrame->width, 20);
    EXPECT_EQ(display.m_pFrame->height, 50);
    CRecordingDC dc;
    display.Draw(&dc);
    auto texts = dc.Calls("TextOut");
    ASSERT_FALSE(texts.empty());
    // The value is taken as the last text drawn, which leaves room for other texts before it.
    const auto& value = texts.back();
    EXPECT_EQ(value.text, "15");
    EXPECT_EQ(value.font.escapement, 2700);
    // The start is shifted right by a character height because the turned text extends to the left
    // of it, as with the turned pin name.
    EXPECT_EQ(value.args,
              (std::vector<int>{100 + CRecordingDC::CharHeight({"Courier New", 12}), 105}));
}

}  // namespace
