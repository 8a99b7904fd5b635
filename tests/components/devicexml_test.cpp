/*
 * Checks how devices are written as XML component elements and how such elements are read back.
 * Writing tests compare the text from ToXml, where ids are drawn from a counter if no id map is
 * passed. Reading tests run a CCircuitReader over a text, taking one element per ReadElement call
 * in the order of the text, while the reader gathers ids and errors. Links between pins and ports
 * are a separate step: the ports are registered under their ids first, then ResolveLinks connects
 * them. The round trip joins both directions, and two tests also run the devices they read in a
 * simulator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/circuitreader.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "devicetesting.h"
#include "model/idmap.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

// Reads one component element from `text` (which starts with its start tag) as a child of
// `parent`, the way a complex component reads its children.
std::unique_ptr<CComponent> ReadElement(CCircuitReader& reader, CComponent* parent) {
    // ReadChild expects the start tag to have been consumed already. EXPECT is used because
    // gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(reader.ReadTag(), ETag::ComponentStart);
    return std::unique_ptr<CComponent>(reader.ReadChild(parent));
}

// A bare parent for the devices being read. Tests declare it first so that it outlives them, and
// its counter supplies the ids when a child is written without a map.
struct Root {
    CComponent component{nullptr, CComponentFrame(0, 0), "root"};
};

TEST(DeviceWriting, ClockWritesItsTimesBetweenTypeAndPosition) {
    CIoDevice clock(nullptr, CComponentFrame(10, 20), "X", DEVICE_CLOCK);
    // Only the high time is changed, so the text shows the default of 200 for low beside 300 and
    // would reveal swapped values.
    clock.m_nHighTime = 300;
    // The second argument is the nesting depth: 0 indents the element by one blank, 1 by two.
    EXPECT_EQ(clock.ToXml(nullptr, 0),
              " <component type=\"clock\" low=\"200\" high=\"300\" position=\"10,20\" "
              "size=\"30,20\" status=\"compact\" id=\"#0\">\n"
              "  <ports>\n"
              "  <port type=\"output\" location=\"right,0\" id=\"#1\"/>\n"
              "  </ports>\n"
              " </component>\n");
}

TEST(DeviceWriting, LabelWritesNoPortsElement) {
    CIoDevice label(nullptr, CComponentFrame(0, 0), "X", DEVICE_LABEL);
    // The third constructor argument "X" is not the written name; the label comes with the name
    // "Text". Its id is "#0" because no map is passed.
    EXPECT_EQ(label.ToXml(nullptr, 1),
              "  <component type=\"label\" position=\"0,0\" size=\"20,20\" status=\"compact\" "
              "name=\"Text\" id=\"#0\">\n"
              "  </component>\n");
}

TEST(DeviceWriting, SequentialDevicesWriteTypeFrameAndPortsButNoContents) {
    CSequentialDevice ff(nullptr, CComponentFrame(5, 5), "X", SEQ_RS_FLIPFLOP);
    // A new flip-flop has state 1, so 0 is a changed state that must still leave no trace in the
    // text.
    ff.m_nFlipFlopState = 0;
    // Ids are given to the outputs before the inputs, although the inputs are written first: the
    // component takes #0, the outputs #1 and #2, the inputs #3 and #4. An unconnected input still
    // writes an empty link, while an output writes none.
    EXPECT_EQ(ff.ToXml(nullptr, 0),
              " <component type=\"rsff\" position=\"5,5\" size=\"50,40\" status=\"compact\" "
              "id=\"#0\">\n"
              "  <ports>\n"
              "  <port type=\"input\" location=\"left,0\" id=\"#3\" link=\"\" name=\"s\" />\n"
              "  <port type=\"input\" location=\"left,2\" id=\"#4\" link=\"\" name=\"r\" />\n"
              "  <port type=\"output\" location=\"right,2\" id=\"#1\"/>\n"
              "  <port type=\"output\" location=\"right,0\" id=\"#2\" name=\"1\" />\n"
              "  </ports>\n"
              " </component>\n");
    CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
    ram.m_ramCells[0][0] = LEVEL_HIGH;
    std::string text = ram.ToXml(nullptr, 0);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this string.
    EXPECT_EQ(text.rfind(" <component type=\"ram\" position=\"0,0\" size=\"80,210\"", 0), 0u);
    EXPECT_EQ(text.find("data"), std::string::npos);
}

TEST(DeviceWriting, PinsWriteTheIdOfTheirIcPortOnlyWhenLinked) {
    // Stands in for the circuit around the pins. Each pin points to one of its ports, and the map
    // turns that port into the id written as the link.
    CComponent ic(nullptr, CComponentFrame(0, 0), "ic");
    auto* icInput = new CInputPort(&ic, {SIDE_LEFT, 0}, "e0");
    ic.m_inputs.push_back(icInput);
    auto* icOutput = new COutputPort(&ic, {SIDE_RIGHT, 0}, "a0");
    ic.m_outputs.push_back(icOutput);
    CIdMap map;
    map.Add("#9", icInput);
    map.Add("#10", icOutput);

    // With a map passed, the id given to the constructor is written unchanged, here "#3", instead
    // of a fresh one from the counter.
    CIoDevice in(&ic, CComponentFrame(0, 0), "#3", DEVICE_INPUT_PIN);
    EXPECT_EQ(in.ToXml(&map, 1).find("link=\"#"), std::string::npos);
    in.m_pIcInput = icInput;
    EXPECT_NE(in.ToXml(&map, 1).find(" name=\"In\" id=\"#3\" link=\"#9\">\n"), std::string::npos);

    CIoDevice out(&ic, CComponentFrame(0, 0), "#4", DEVICE_OUTPUT_PIN);
    out.m_pIcOutput = icOutput;
    EXPECT_NE(out.ToXml(&map, 1).find(" id=\"#4\" link=\"#10\">\n"), std::string::npos);
    // A linked port that the map does not know gives an empty link attribute, not a missing one.
    CIdMap empty;
    EXPECT_NE(out.ToXml(&empty, 1).find(" id=\"#4\" link=\"\">\n"), std::string::npos);
}

// The flag chooses the class, true for CSequentialDevice, and the number is the kind within that
// class.
class DeviceRoundTrip : public testing::TestWithParam<std::pair<bool, int>> {};

TEST_P(DeviceRoundTrip, ReadsBackWhatItWroteAndWritesTheSameText) {
    auto [sequential, kind] = GetParam();
    Root root;
    std::unique_ptr<CComponent> original;
    if (sequential) {
        original = std::make_unique<CSequentialDevice>(&root.component, CComponentFrame(30, 40),
                                                       "X", kind);
    } else {
        auto device =
            std::make_unique<CIoDevice>(&root.component, CComponentFrame(30, 40), "X", kind);
        // Both times differ from the default of 200 and from each other, so a lost or swapped
        // value shows up. They are set on every I/O device, but only checked for the clock.
        device->m_nLowTime = 70;
        device->m_nHighTime = 9000;
        original = std::move(device);
    }
    // Rotating the device and negating its first input before writing makes the comparison cover
    // more than what a constructor sets up.
    original->Rotate();
    // Some kinds have no inputs, such as the label and the clock.
    if (!original->m_inputs.empty())
        original->m_inputs[0]->m_bNegated = true;
    const std::string text = original->ToXml(nullptr, 1);

    CCircuitReader reader(text);
    std::unique_ptr<CComponent> copy = ReadElement(reader, &root.component);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reader.GetErrors(), "");
    EXPECT_EQ(copy->m_pParent, &root.component);
    EXPECT_EQ(copy->GetCommandId(), original->GetCommandId());
    EXPECT_EQ(copy->m_pFrame->x, 30);
    EXPECT_EQ(copy->m_pFrame->width, original->m_pFrame->width);
    EXPECT_EQ(copy->m_pFrame->height, original->m_pFrame->height);
    // The minimum size of the copy is compared with the original's current size, not its minimum,
    // because reading takes the size in the text as the new minimum.
    EXPECT_EQ(copy->m_pFrame->minWidth, original->m_pFrame->width);
    EXPECT_EQ(copy->m_pFrame->minHeight, original->m_pFrame->height);
    EXPECT_EQ(copy->GetName(), original->GetName());
    // These must stop the test on failure, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(copy->m_inputs.size(), original->m_inputs.size());
    ASSERT_EQ(copy->m_outputs.size(), original->m_outputs.size());
    for (std::size_t i = 0; i < copy->m_inputs.size(); ++i) {
        EXPECT_EQ(copy->m_inputs[i]->m_pLocation->side, original->m_inputs[i]->m_pLocation->side);
        EXPECT_EQ(copy->m_inputs[i]->m_strName, original->m_inputs[i]->m_strName);
        EXPECT_EQ(copy->m_inputs[i]->m_bNegated, original->m_inputs[i]->m_bNegated);
    }
    // The cast gives null for a sequential device, so one whose number happens to equal
    // DEVICE_CLOCK is not treated as a clock.
    if (auto* clock = dynamic_cast<CIoDevice*>(copy.get()); clock && kind == DEVICE_CLOCK) {
        EXPECT_EQ(clock->m_nLowTime, 70);
        EXPECT_EQ(clock->m_nHighTime, 9000);
    }
    // Ids come from the root's counter, which only a document save resets.
    root.component.m_nNextId = 0;
    // With the counter back at 0 the copy draws the same ids as the original did, so the two texts
    // can be compared as a whole.
    EXPECT_EQ(copy->ToXml(nullptr, 1), text);
}

// A kind is only tested once it is listed here with the right flag. The eight I/O devices come
// first, then the three sequential ones.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DeviceRoundTrip,
    testing::Values(std::pair{false, DEVICE_SWITCH}, std::pair{false, DEVICE_LED},
                    std::pair{false, DEVICE_SEVEN_SEGMENT}, std::pair{false, DEVICE_INPUT_PIN},
                    std::pair{false, DEVICE_OUTPUT_PIN}, std::pair{false, DEVICE_NUMBER_DISPLAY},
                    std::pair{false, DEVICE_CLOCK}, std::pair{false, DEVICE_LABEL},
                    std::pair{true, SEQ_RS_FLIPFLOP}, std::pair{true, SEQ_RAM},
                    std::pair{true, SEQ_SHIFT_REGISTER}));

TEST(DeviceReading, StateStartsAfreshAndTheMinimumSizeIsTheSizeRead) {
    Root root;
    CCircuitReader reader(
        "<component type=\"rsff\" position=\"0,0\" size=\"70,90\" status=\"compact\" id=\"#1\">\n"
        "</component>\n"
        "<component type=\"switch\" position=\"0,0\" size=\"40,30\" status=\"compact\" "
        "id=\"#2\">\n"
        "</component>\n");
    // The reader continues where the previous element ended, so these two calls must follow the
    // order of the text.
    auto ff = ReadElement(reader, &root.component);
    auto sw = ReadElement(reader, &root.component);
    auto* device = dynamic_cast<CSequentialDevice*>(ff.get());
    ASSERT_NE(device, nullptr);
    // The text says nothing about state, so these are the starting values of a new device.
    EXPECT_EQ(device->m_nFlipFlopState, 1);
    EXPECT_EQ(device->m_nLastClock, 0);
    // The size read, 70 by 90, is larger than the 50 by 40 of a newly built flip-flop, so the
    // minimum clearly comes from the text.
    EXPECT_EQ(device->m_pFrame->minWidth, 70);
    EXPECT_EQ(device->m_pFrame->minHeight, 90);
    // Ports come only from the text. An element without a ports part gives a device with none, not
    // the usual set.
    EXPECT_TRUE(device->m_inputs.empty());
    EXPECT_EQ(sw->m_pFrame->minWidth, 40);
    EXPECT_EQ(sw->m_pFrame->minHeight, 30);
    // The map refers to the components themselves, while ownership stays with the unique_ptrs.
    EXPECT_EQ(reader.GetIdMap().Find("#1"), ff.get());
    EXPECT_EQ(reader.GetIdMap().Find("#2"), sw.get());
    EXPECT_EQ(reader.GetErrors(), "");
}

TEST(DeviceReading, ClockWithoutTimesKeepsTwoHundredAndLosesItsPosition) {
    Root root;
    CCircuitReader reader(
        "<component type=\"clock\" position=\"50,60\" size=\"30,20\" status=\"compact\" "
        "id=\"#1\">\n</component>\n");
    auto clock = ReadElement(reader, &root.component);
    auto* device = dynamic_cast<CIoDevice*>(clock.get());
    ASSERT_NE(device, nullptr);
    // Both times keep the constructor's value because the element has neither low nor high.
    EXPECT_EQ(device->m_nLowTime, 200);
    EXPECT_EQ(device->m_nHighTime, 200);
    // The position in the text is 50, but it is lost when the two times before it are missing.
    EXPECT_EQ(device->m_pFrame->x, 0);
    EXPECT_EQ(device->m_pFrame->width, 30);
    const std::string& errors = reader.GetErrors();
    int unknown = 0;
    // Counts the messages by searching again one character after the previous hit, so no hit is
    // counted twice. Two are expected, the same number as the missing times.
    for (std::size_t at = errors.find("Unbekanntes Tag"); at != std::string::npos;
         at = errors.find("Unbekanntes Tag", at + 1)) {
        ++unknown;
    }
    EXPECT_EQ(unknown, 2);
}

TEST(DeviceReading, ClockTimesBelowOneAreKeptButNeverWakeTheClockAtOrBeforeNow) {
    Root root;
    // Serves as both input and expected output, so its indentation and ids have to match what
    // ToXml writes at depth 1 with a fresh counter.
    const std::string text =
        "  <component type=\"clock\" low=\"0\" high=\"-3\" position=\"0,0\" size=\"30,20\" "
        "status=\"compact\" id=\"#0\">\n"
        "   <ports>\n"
        "   <port type=\"output\" location=\"right,0\" id=\"#1\"/>\n"
        "   </ports>\n"
        "  </component>\n";
    CCircuitReader reader(text);
    auto component = ReadElement(reader, &root.component);
    auto* clock = dynamic_cast<CIoDevice*>(component.get());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->m_nLowTime, 0);
    EXPECT_EQ(clock->m_nHighTime, -3);
    EXPECT_EQ(clock->ToXml(nullptr, 1), text);
    CProbe probe;
    // The probe becomes the receiver of the clock's output and logs the time and level at each
    // wake.
    probe.Watch(clock->m_outputs[0]);
    CSimulator sim;
    clock->Simulate(&sim);
    // A running clock keeps scheduling its next change, so it is the time limit that ends this
    // run.
    RunUntil(sim, 4);
    // Times of 0 and -3 both act as 1. The first change, to high, arrives at time 1, and the level
    // then flips at every step up to 4.
    std::vector<CProbe::Wake> wakes = {
        {1, LEVEL_HIGH}, {2, LEVEL_LOW}, {3, LEVEL_HIGH}, {4, LEVEL_LOW}};
    EXPECT_EQ(probe.wakes, wakes);
}

TEST(DeviceReading, PinsWithALinkAreConnectedToTheirIcPortWhichTakesTheirName) {
    Root root;
    // The first two links are registered further down. "#99" never is, which makes the third pin
    // the case of an unknown link.
    CCircuitReader reader(
        "<component type=\"inputpin\" position=\"0,0\" size=\"40,20\" status=\"compact\" "
        "name=\"Takt\" id=\"#1\" link=\"#7\">\n</component>\n"
        "<component type=\"outputpin\" position=\"0,0\" size=\"40,20\" status=\"compact\" "
        "name=\"Q\" id=\"#2\" link=\"#8\">\n</component>\n"
        "<component type=\"inputpin\" position=\"0,0\" size=\"40,20\" status=\"compact\" "
        "name=\"Lost\" id=\"#3\" link=\"#99\">\n</component>\n");
    auto in = ReadElement(reader, &root.component);
    auto out = ReadElement(reader, &root.component);
    auto lost = ReadElement(reader, &root.component);
    CComponent ic(nullptr, CComponentFrame(0, 0), "ic");
    auto* icInput = new CInputPort(&ic, {SIDE_LEFT, 0}, "e0");
    ic.m_inputs.push_back(icInput);
    auto* icOutput = new COutputPort(&ic, {SIDE_RIGHT, 0}, "a0");
    ic.m_outputs.push_back(icOutput);
    // The ports are registered after the pins were read, which works because links are only looked
    // up in ResolveLinks. Registering them after that call would leave the pins unconnected.
    reader.Register("#7", icInput);
    reader.Register("#8", icOutput);
    reader.ResolveLinks();
    EXPECT_EQ(dynamic_cast<CIoDevice*>(in.get())->m_pIcInput, icInput);
    EXPECT_EQ(dynamic_cast<CIoDevice*>(out.get())->m_pIcOutput, icOutput);
    // An unknown link leaves the pointer null and, as the last check shows, reports no error.
    EXPECT_EQ(dynamic_cast<CIoDevice*>(lost.get())->m_pIcInput, nullptr);
    // The name travels from the pin to the port, so the port's own "e0" is replaced.
    EXPECT_EQ(icInput->m_strName, "Takt");
    EXPECT_EQ(icOutput->m_strName, "Q");
    EXPECT_EQ(reader.GetErrors(), "");
}

TEST(DeviceReading, DevicesWithTooFewPortsEvaluateAndDrawWithoutReadingMissingOnes) {
    Root root;
    // Three ways of having too few ports: a display with a single input, a RAM with an empty ports
    // part, and an output pin with no ports part at all.
    CCircuitReader reader(
        "<component type=\"siebensegmentanzeige\" position=\"0,0\" size=\"50,80\" "
        "status=\"compact\" id=\"#1\">\n"
        "<ports>\n<port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\"/>\n</ports>\n"
        "</component>\n"
        "<component type=\"ram\" position=\"0,0\" size=\"80,210\" status=\"compact\" id=\"#3\">\n"
        "<ports>\n</ports>\n</component>\n"
        "<component type=\"outputpin\" position=\"0,0\" size=\"40,20\" status=\"compact\" "
        "id=\"#4\">\n</component>\n");
    auto display = ReadElement(reader, &root.component);
    auto ram = ReadElement(reader, &root.component);
    auto pin = ReadElement(reader, &root.component);
    EXPECT_EQ(display->m_inputs.size(), 1u);
    CSimulator sim;
    // Simulate is called directly, since no signal change would wake these unconnected devices.
    display->Simulate(&sim);
    ram->Simulate(&sim);
    pin->Simulate(&sim);
    EXPECT_EQ(dynamic_cast<CIoDevice*>(display.get())->m_nState, 0);
    // A pin without an input takes the open level, just as if nothing were connected to it.
    EXPECT_EQ(dynamic_cast<CIoDevice*>(pin.get())->m_nState, LEVEL_OPEN);
    // The RAM has no outputs to change, so evaluating the three devices must leave nothing
    // scheduled.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

}  // namespace
