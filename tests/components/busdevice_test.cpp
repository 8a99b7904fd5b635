// Switch rows, LED rows and number displays on a bus; widths set on parts; bus wires drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/busdraw.h"
#include "components/buswidth.h"
#include "components/circuitreader.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/wire.h"
#include "devicetesting.h"
#include "draw/buslook.h"
#include "recordingdc.h"
#include "sim/simulator.h"

namespace {

// An output of `width` bits holding `value`, linked to `input`.
COutputPort* DriveBus(CDriver& driver, CInputPort* input, const CBusValue& value, int width) {
    // The width is set before the value, and the value goes straight into the port's bus, so
    // nothing is scheduled. A test that wants the part to take the value has to call Simulate on
    // it.
    COutputPort* out = driver.Drive(input, LEVEL_UNDEFINED);
    out->SetWidth(width);
    *out->m_pBus = value;
    return out;
}

// Eight bits give a body of 80 by 20, so a cell is 10 wide and bit b starts at 100 + 10 * (7 - b).
TEST(SwitchRow, IsACellPerBitAndSendsItsBitsAsOneBus) {
    CIoDevice row(nullptr, CComponentFrame(100, 100), "X", DEVICE_SWITCH);
    SetSettableWidth(&row, 8);
    EXPECT_TRUE(row.IsBus());
    EXPECT_EQ(row.GetSize(), (CSize{80, 20}));
    // Cells run from the most significant bit at the left; outside the body there is none.
    EXPECT_EQ(row.BitAt({100, 105}), 7);
    // Offset 79 falls in the eighth cell, which is bit 0. The right edge at 180 no longer belongs
    // to the body.
    EXPECT_EQ(row.BitAt({179, 119}), 0);
    EXPECT_EQ(row.BitAt({180, 105}), -1);
    EXPECT_EQ(row.BitAt({99, 105}), -1);

    // x = 175 lies in the last cell and flips bit 0, x = 105 lies in the first and flips bit 7;
    // together that is 0x01 + 0x80 = 0x81.
    row.ToggleBit(row.BitAt({175, 110}));
    row.ToggleBit(row.BitAt({105, 110}));
    // A plain activation (the one-bit click) leaves a row alone.
    row.Activate();
    EXPECT_EQ(row.m_nBits, 0x81u);

    // The probe has to be attached before Simulate, or it would miss the wake. A single wake for
    // two set bits shows that the row sends its value as one event and not bit by bit.
    CProbe probe;
    probe.Watch(row.m_outputs[0]);
    CSimulator sim;
    row.Simulate(&sim);
    EXPECT_EQ(row.m_outputs[0]->GetBus(), BusOfBits(0x81, 8));
    RunUntil(sim, 5);
    EXPECT_EQ(probe.wakes.size(), 1u);

    // Bits beyond the width are cut off: 0x1FF has nine, and the lower eight remain.
    row.SetBits(0x1FF);
    EXPECT_EQ(row.m_nBits, 0xFFu);
}

TEST(SwitchRow, TurnedRunsDownAndKeepsItsLengthThroughWidthChanges) {
    CIoDevice row(nullptr, CComponentFrame(0, 0), "X", DEVICE_SWITCH);
    SetSettableWidth(&row, 4);
    // After the turn the cells follow y, with the most significant bit at the top: y = 0 is bit 3
    // and y = 39, in the fourth cell, is bit 0.
    row.Rotate();
    EXPECT_EQ(row.GetSize(), (CSize{20, 40}));
    EXPECT_EQ(row.BitAt({5, 0}), 3);
    EXPECT_EQ(row.BitAt({5, 39}), 0);
    // A new width has to respect the turn: six cells of 10 lengthen the height to 60 while the
    // breadth stays 20. At one bit the row is the square single switch again.
    SetSettableWidth(&row, 6);
    EXPECT_EQ(row.GetSize(), (CSize{20, 60}));
    SetSettableWidth(&row, 1);
    EXPECT_FALSE(row.IsBus());
    EXPECT_EQ(row.GetSize(), (CSize{20, 20}));
}

TEST(LedRow, ShowsEachBitAsALoneLedWould) {
    CIoDevice row(nullptr, CComponentFrame(0, 0), "X", DEVICE_LED);
    SetSettableWidth(&row, 4);
    CDriver driver;
    // Read from bit 3 down, the levels are low, low, high and undefined, so one picture covers the
    // three looks an LED can have here.
    CBusValue value = BusOfBits(0b0010, 4);
    SetBitLevel(value, 0, LEVEL_UNDEFINED);
    DriveBus(driver, row.m_inputs[0], value, 4);
    CSimulator sim;
    row.Simulate(&sim);
    EXPECT_EQ(row.m_bus, value);

    CRecordingDC dc;
    row.Draw(&dc);
    const auto leds = dc.Calls("Ellipse");
    ASSERT_EQ(leds.size(), 4u);
    // Bit 3 left: off, off, on, and bit 0 undefined in the caller's brush.
    EXPECT_EQ(leds[0].brush.color, RGB(128, 128, 128));
    EXPECT_EQ(leds[1].brush.color, RGB(128, 128, 128));
    EXPECT_EQ(leds[2].brush.color, COLOR_RED);
    EXPECT_EQ(leds[3].brush, CBrush{});
    // The fourth LED starts after three cells of 10, plus one unit of margin: 31.
    EXPECT_EQ(leds[3].args[0], 31);
}

// A width mismatch makes the whole value undefined at the width of the input. The four bits that
// do exist are neither taken over nor padded with zeros.
TEST(LedRow, ReadsUndefinedFromADriverOfAnotherWidth) {
    CIoDevice row(nullptr, CComponentFrame(0, 0), "X", DEVICE_LED);
    SetSettableWidth(&row, 8);
    CDriver driver;
    DriveBus(driver, row.m_inputs[0], BusOfBits(3, 4), 4);
    CSimulator sim;
    row.Simulate(&sim);
    EXPECT_EQ(row.m_bus, BusOfLevel(LEVEL_UNDEFINED, 8));
}

TEST(BusDisplay, ReadsOneBusInputAndGetsItsFourInputsBackAtOneBit) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_NUMBER_DISPLAY);
    // Above one bit the display trades its four single inputs for one bus input, so input pointers
    // taken before a width change must not be used after it.
    SetSettableWidth(&display, 16);
    ASSERT_EQ(display.m_inputs.size(), 1u);
    EXPECT_EQ(display.m_inputs[0]->GetWidth(), 16);
    CDriver driver;
    DriveBus(driver, display.m_inputs[0], BusOfBits(0xFFFE, 16), 16);
    CSimulator sim;
    display.Simulate(&sim);
    EXPECT_EQ(display.DisplayText(), "65534");
    // The text is worked out on each call from the value last simulated, so a change of format
    // needs no new Simulate. With 16 bits the signed reading is 65534 - 65536 = -2.
    display.m_nFormat = FORMAT_SIGNED;
    EXPECT_EQ(display.DisplayText(), "-2");
    display.m_nFormat = FORMAT_HEX;
    EXPECT_EQ(display.DisplayText(), "FFFE");

    // Going back to one bit has to restore the inputs along the top side in index order, each one
    // bit wide.
    SetSettableWidth(&display, 1);
    ASSERT_EQ(display.m_inputs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(display.m_inputs[i]->m_pLocation->side, SIDE_TOP);
        EXPECT_EQ(display.m_inputs[i]->m_pLocation->index, i);
        EXPECT_EQ(display.m_inputs[i]->GetWidth(), 1);
    }
}

// The sizes fit 10 units a character plus 10: 16 binary digits give 170, and the 4 hex digits of
// the same width give 50.
TEST(BusDisplay, GrowsToHoldTheLongestTextOfItsFormat) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_NUMBER_DISPLAY);
    display.m_nFormat = FORMAT_BINARY;
    SetSettableWidth(&display, 16);
    EXPECT_EQ(display.GetSize(), (CSize{170, 20}));
    display.m_nFormat = FORMAT_HEX;
    // Assigning the format field cannot resize anything by itself; setting the width again, even
    // to the same 16, refits the box to the new format.
    SetSettableWidth(&display, 16);
    EXPECT_EQ(display.GetSize(), (CSize{50, 20}));
}

TEST(NumberDisplay, FourInputsShowTheirValueInTheChosenFormat) {
    CIoDevice display(nullptr, CComponentFrame(0, 0), "X", DEVICE_NUMBER_DISPLAY);
    // The state is set directly, without inputs or a simulation. As a four-bit number 13 is 1101,
    // and with the top bit as sign it is 13 - 16 = -3.
    display.m_nState = 13;
    EXPECT_EQ(display.DisplayText(), "13");
    display.m_nFormat = FORMAT_HEX;
    EXPECT_EQ(display.DisplayText(), "D");
    display.m_nFormat = FORMAT_SIGNED;
    EXPECT_EQ(display.DisplayText(), "-3");
    display.m_nFormat = FORMAT_BINARY;
    EXPECT_EQ(display.DisplayText(), "1101");
}

// Reads a single component element without a document around it. The caller owns the result and
// gets the reader's messages in `errors`, which lets a test expect an error instead of failing on
// it.
std::unique_ptr<CComponent> ReadDevice(const std::string& text, std::string* errors) {
    CCircuitReader reader(text);
    // The start tag has to be consumed first, because ReadChild continues from the tag just read.
    EXPECT_EQ(reader.ReadTag(), ETag::ComponentStart);
    CComponent parent(nullptr, CComponentFrame(0, 0), "root");
    std::unique_ptr<CComponent> device(reader.ReadChild(&parent));
    *errors = reader.GetErrors();
    // The parent goes with this frame: the device stands alone from here on.
    if (device != nullptr)
        device->m_pParent = nullptr;
    return device;
}

TEST(DisplayFormatFile, IsWrittenOnlyWhenNotUnsignedAndReadBack) {
    CIoDevice display(nullptr, CComponentFrame(10, 20), "X", DEVICE_NUMBER_DISPLAY);
    // Unsigned is the default and leaves no attribute, so a display with that format is written
    // without any mention of it.
    EXPECT_EQ(display.ToXml(nullptr, 0).find("format"), std::string::npos);
    display.m_nFormat = FORMAT_HEX;
    const std::string text = display.ToXml(nullptr, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test: it pins
    // the order type, format, position but not the rest of the element.
    EXPECT_EQ(text.rfind(" <component type=\"display\" format=\"hex\" position=\"10,20\"", 0), 0u)
        << text;
    std::string errors;
    auto read = ReadDevice(text, &errors);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(read->GetKind(), ComponentKind::NUMBER_DISPLAY);
    EXPECT_EQ(static_cast<CIoDevice*>(read.get())->m_nFormat, FORMAT_HEX);
    EXPECT_EQ(read->ToXml(nullptr, 0).rfind(" <component type=\"display\" format=\"hex\" ", 0), 0u);
}

TEST(DisplayFormatFile, AnUnknownFormatIsReportedAndReadsUnsigned) {
    std::string errors;
    auto read = ReadDevice(
        " <component type=\"display\" format=\"roman\" position=\"0,0\" size=\"50,20\" "
        "status=\"compact\" id=\"#0\">\n </component>\n",
        &errors);
    // The message is part of what is tested, so changing its wording breaks this check. Reading
    // goes on after the error and still yields a display.
    EXPECT_NE(errors.find("Unbekanntes Anzeigeformat"), std::string::npos) << errors;
    EXPECT_EQ(static_cast<CIoDevice*>(read.get())->m_nFormat, FORMAT_UNSIGNED);
}

// One gate kind with the indices into its m_inputs that a width change must leave at one bit.
struct GateWidthCase {
    int kind;
    // The inputs that stay one bit.
    std::vector<std::size_t> control;
};

class GateWidth : public ::testing::TestWithParam<GateWidthCase> {};

TEST_P(GateWidth, GoesToDataInputsAndOutputsButNotToControls) {
    const GateWidthCase& c = GetParam();
    CGate gate(nullptr, CComponentFrame(0, 0), "X", c.kind);
    ASSERT_TRUE(HasSettableWidth(&gate));
    SetSettableWidth(&gate, 8);
    EXPECT_EQ(GetSettableWidth(&gate), 8);
    for (std::size_t i = 0; i < gate.m_inputs.size(); ++i) {
        // An input listed as control must stay at 1 while all others follow to 8; a control input
        // that widened would fail here under its index.
        const bool control = std::find(c.control.begin(), c.control.end(), i) != c.control.end();
        EXPECT_EQ(gate.m_inputs[i]->GetWidth(), control ? 1 : 8) << "input " << i;
    }
    // A width above the limit is clamped and not refused: 99 becomes MAX_BUS_WIDTH.
    SetSettableWidth(&gate, 99);
    EXPECT_EQ(GetSettableWidth(&gate), MAX_BUS_WIDTH);
}

// Input 0 of the tristate and inputs 4 and 5 of the mux are controls. The and gate and the not
// gate have none, so all their inputs must widen.
INSTANTIATE_TEST_SUITE_P(Kinds, GateWidth,
                         ::testing::Values(GateWidthCase{GATE_AND, {}}, GateWidthCase{GATE_NOT, {}},
                                           GateWidthCase{GATE_TRISTATE, {0}},
                                           GateWidthCase{GATE_MUX, {4, 5}}));

TEST(SettableWidth, OtherPartsHaveNone) {
    CIoDevice clock(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
    CIoDevice segments(nullptr, CComponentFrame(0, 0), "X", DEVICE_SEVEN_SEGMENT);
    for (CComponent* part :
         {static_cast<CComponent*>(&clock), static_cast<CComponent*>(&segments)}) {
        EXPECT_FALSE(HasSettableWidth(part));
        // Setting a width on such a part must do nothing, and asking for it still answers 1, so
        // callers need not test HasSettableWidth first.
        SetSettableWidth(part, 8);
        EXPECT_EQ(GetSettableWidth(part), 1);
    }
}

// A straight wire from (0, 0) to (100, 0) of `width` bits.
struct BusWire {
    // The width is written into the field directly, so the wire can be drawn without ports or
    // neighbours. The member is initialised before this body runs, although it is declared below
    // it.
    explicit BusWire(int width) {
        wire.AddSegment(0, 0, 100, 0);
        wire.m_nWidth = static_cast<std::uint8_t>(width);
    }
    CWire wire{nullptr, CComponentFrame(0, 0), "W"};
};

// The colour of the first line drawn. Without any line the result is 0xFFFFFFFF, which no RGB
// value equals because RGB leaves the top byte zero.
COLORREF LineColor(const CRecordingDC& dc) {
    const auto lines = dc.Calls("LineTo");
    return lines.empty() ? 0xFFFFFFFFu : lines.front().pen.color;
}

TEST(BusWireDrawing, IsThreeLinesWithItsWidthAtBothEnds) {
    BusWire bus(8);
    CRecordingDC dc;
    bus.wire.Draw(&dc);
    const auto polylines = dc.Polylines();
    // Three lines of the bus, then a slash at either end.
    ASSERT_EQ(polylines.size(), 5u);
    // The lines lie at y = -1, 0 and 1 and are drawn in that order, so offset d is found at index
    // d + 1.
    for (int d = -1; d <= 1; ++d) {
        EXPECT_EQ(polylines[d + 1], (std::vector<CPoint>{{0, d}, {100, d}}));
    }
    const auto labels = dc.Calls("TextOut");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "8");
    EXPECT_EQ(labels[1].text, "8");
    // The wire runs from 0 to 100, so one label left of 50 and one right of it means one near each
    // end.
    EXPECT_LT(labels[0].args[0], 50);
    EXPECT_GT(labels[1].args[0], 50);
    // Before any value passed it is black, as a wire that never carried a level.
    EXPECT_EQ(LineColor(dc), COLOR_BLACK);
}

TEST(BusWireDrawing, ColourSaysWhetherEveryBitIsDefined) {
    EXPECT_EQ(BusColor(BusOfBits(0x5A, 8), 8), COLOR_BUS_DEFINED);
    // The colours have a rank: one open bit outweighs seven defined ones, and one undefined bit
    // outweighs an open one.
    CBusValue open = BusOfBits(0x5A, 8);
    SetBitLevel(open, 7, LEVEL_OPEN);
    EXPECT_EQ(BusColor(open, 8), COLOR_BUS_OPEN);
    CBusValue both = open;
    SetBitLevel(both, 0, LEVEL_UNDEFINED);
    EXPECT_EQ(BusColor(both, 8), COLOR_BUS_UNDEFINED);
}

TEST(BusWireDrawing, AWidthErrorIsOrangeWithMarkedEndsAndLeavesOneBitWiresAlone) {
    BusWire bus(8);
    bus.wire.m_bWidthError = true;
    CRecordingDC dc;
    bus.wire.Draw(&dc);
    EXPECT_EQ(LineColor(dc), COLOR_WIDTH_ERROR);
    const auto marks = dc.Calls("FillSolidRect");
    ASSERT_EQ(marks.size(), 2u);
    // The fifth argument of FillSolidRect is the colour, after position and size.
    EXPECT_EQ(marks[0].args[4], static_cast<int>(COLOR_WIDTH_ERROR));

    // A one-bit wire is the counterpart: a single line, no slashes and no width label.
    BusWire plain(1);
    CRecordingDC one;
    plain.wire.Draw(&one);
    EXPECT_EQ(one.Polylines().size(), 1u);
    EXPECT_TRUE(one.Calls("TextOut").empty());
}

TEST(BusPortDrawing, ABusPortHasAThickStubAndAWidthErrorAnOrangeMark) {
    CIoDevice led(nullptr, CComponentFrame(100, 100), "X", DEVICE_LED);
    // The one-bit drawing serves as baseline, so the test need not know how many lines an LED has
    // in total.
    CRecordingDC before;
    led.Draw(&before);
    SetSettableWidth(&led, 4);
    led.m_inputs[0]->m_bWidthError = true;
    CRecordingDC after;
    led.Draw(&after);
    // The stub of a bus port is three lines where a one-bit port has one, hence two more.
    EXPECT_EQ(after.Polylines().size(), before.Polylines().size() + 2);
    bool marked = false;
    for (const auto& op : after.Calls("FillSolidRect"))
        marked |= op.args[4] == static_cast<int>(COLOR_WIDTH_ERROR);
    EXPECT_TRUE(marked);
}

}  // namespace
