// What the view does with buses: the part dialog with widths, clicks on a switch row, and
// the status bar and tooltip over a bus.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "components/iodevice.h"
#include "components/wire.h"
#include "document/edithistory.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/viewfixture.h"
#include "timeline/simulationclick.h"

namespace {

// Records what the view asks and shows, and answers from preset values. An empty `answer` or
// `entryAnswer` acts as a cancelled dialog; a set one stays in force for later calls until it is
// changed or reset.
class BusWindow : public FakeViewWindow {
public:
    using FakeViewWindow::FakeViewWindow;
    bool RunPartDialog(CPartSettings& settings) override {
        // Recorded before the answer overwrites the settings, so `shown` holds what the view
        // offered and not what came back.
        shown.push_back(settings);
        if (!answer)
            return false;
        settings = *answer;
        return true;
    }
    bool RunBusValueEntry(int width, std::string& text) override {
        entryWidth = width;
        entryShown = text;
        if (!entryAnswer)
            return false;
        text = *entryAnswer;
        return true;
    }
    void ShowHoverText(const std::string& status, const std::string& tip) override {
        // Every call is added, even one with empty texts, so the size tells how often the view has
        // spoken.
        hovers.push_back({status, tip});
    }

    std::vector<CPartSettings> shown;
    std::optional<CPartSettings> answer;
    int entryWidth = 0;
    std::string entryShown;
    std::optional<std::string> entryAnswer;
    std::vector<CBusHover> hovers;
};

using BusView = ViewFixture<BusWindow>;

TEST_F(BusView, TheGateDialogSetsTheWidthUndoably) {
    CComponent* gate = Place(ID_INSERT_AND, {100, 100});
    CPartSettings settings;
    settings.kind = ComponentKind::AND;
    settings.hasName = false;
    settings.width = 8;
    window.answer = settings;
    view.OnLButtonDblClk(0, {110, 110});
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_FALSE(window.shown[0].hasName);
    // The dialog is offered the width the gate has now, not the 8 it is about to be given.
    EXPECT_EQ(window.shown[0].width, 1);
    EXPECT_EQ(gate->m_outputs[0]->GetWidth(), 8);
    EXPECT_TRUE(doc.IsModified());

    doc.Undo();
    EXPECT_EQ(gate->m_outputs[0]->GetWidth(), 1);
    doc.Redo();
    EXPECT_EQ(gate->m_outputs[0]->GetWidth(), 8);
}

TEST_F(BusView, TheDisplayDialogChangesNameWidthAndFormat) {
    auto* display = static_cast<CIoDevice*>(Place(ID_INSERT_NUMBER_DISPLAY, {100, 100}));
    CPartSettings settings;
    settings.kind = ComponentKind::NUMBER_DISPLAY;
    settings.name = "Summe";
    settings.width = 8;
    settings.format = FORMAT_HEX;
    window.answer = settings;
    view.OnLButtonDblClk(0, {110, 110});
    EXPECT_EQ(display->GetName(), "Summe");
    EXPECT_EQ(display->GetBusWidth(), 8);
    EXPECT_EQ(display->m_nFormat, FORMAT_HEX);
    // The width and format are one step, the name another.
    doc.Undo();
    EXPECT_EQ(display->GetBusWidth(), 1);
    // At width 1 the display has four inputs, and undo has to bring those back along with the
    // number.
    EXPECT_EQ(display->m_inputs.size(), 4u);
    EXPECT_EQ(display->m_nFormat, FORMAT_UNSIGNED);
    // The name outlasts the first undo, so its step lies before the one for width and format.
    EXPECT_EQ(display->GetName(), "Summe");
}

TEST_F(BusView, CancellingOrKeepingEverythingRecordsNothing) {
    CComponent* led = Place(ID_INSERT_LED, {100, 100});
    const auto steps = doc.GetHistory()->GetActionCount();
    // No answer is set yet, so this double click is a cancel. It also fills `shown`, which the
    // next line needs.
    view.OnLButtonDblClk(0, {110, 110});
    // Answering with the very settings offered is a confirmation without a change, which must not
    // leave an empty step in the history.
    window.answer = window.shown.back();
    view.OnLButtonDblClk(0, {110, 110});
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), steps);
    EXPECT_EQ(led->m_inputs[0]->GetWidth(), 1);
}

TEST_F(BusView, WithoutItsOwnDialogAWindowAsksForTheNameAlone) {
    FakeViewWindow plain(&doc);
    CPartSettings pin;
    pin.kind = ComponentKind::INPUT_PIN;
    EXPECT_FALSE(plain.RunPartDialog(pin));
    CPartSettings gate;
    gate.kind = ComponentKind::OR;
    gate.hasName = false;
    EXPECT_FALSE(plain.RunPartDialog(gate));
    // Only the named part led to a question; the gate without a name is turned down with no dialog
    // at all.
    EXPECT_EQ(plain.dialogs, (std::vector<std::string>{"pin"}));
}

TEST_F(BusView, AClickOnASwitchRowFlipsTheBitUnderTheMouseAndADoubleClickAsksForTheValue) {
    auto* row = static_cast<CIoDevice*>(Place(ID_INSERT_SWITCH, {100, 100}));
    CPartSettings settings = {ComponentKind::SWITCH, true, "", 8, 0};
    window.answer = settings;
    view.OnLButtonDblClk(0, {105, 105});
    ASSERT_EQ(row->GetBusWidth(), 8);

    view.OnCommand(ID_SIMULATE);
    Click({175, 110});  // the rightmost cell: bit 0
    Click({105, 110});  // the leftmost: bit 7
    // Bit 7 and bit 0 are set: 0x80 + 0x01 = 0x81.
    EXPECT_EQ(row->m_nBits, 0x81u);
    EXPECT_EQ(row->m_outputs[0]->GetBus(), BusOfBits(0x81, 8));

    // The press of a double click flips a bit; the double click takes that back and asks.
    window.entryAnswer = "0b1010";
    // The cells are ten wide, so x = 165 is one cell left of bit 0. The press flips bit 1, and
    // 0x81 becomes 0x83 for a moment.
    view.OnLButtonDown(0, {165, 110});
    view.OnLButtonUp(0, {165, 110});
    view.OnLButtonDblClk(0, {165, 110});
    EXPECT_EQ(window.entryWidth, 8);
    // The entry starts from 0x81 and not 0x83, so the flip is taken back before the value is asked
    // for.
    EXPECT_EQ(window.entryShown, "0x81");
    EXPECT_EQ(row->m_nBits, 0x0Au);
    EXPECT_EQ(row->m_outputs[0]->GetBus(), BusOfBits(0x0A, 8));

    // An empty answer cancels the entry. The press turns 0x0A into 0x08, and that flip has to be
    // taken back although no new value comes.
    window.entryAnswer.reset();
    view.OnLButtonDown(0, {165, 110});
    view.OnLButtonUp(0, {165, 110});
    view.OnLButtonDblClk(0, {165, 110});
    EXPECT_EQ(row->m_nBits, 0x0Au);
}

TEST_F(BusView, TheMouseOverABusShowsItsWidthAndValueAndOverAWidthErrorBothWidths) {
    auto* wire = new CWire(Level(), CComponentFrame(0, 0), "W");
    wire->AddSegment(200, 300, 400, 300);
    doc.Change(CHANGE_STRUCTURE, [&] { Level()->AddChild(wire); });
    // Nothing drives this wire, so its width is put in by hand, and only after the change, whose
    // rebuild works out widths itself.
    wire->m_nWidth = 8;

    // One below the wire still counts as over it; the point 40 below, used further down, does not.
    view.OnMouseMove(0, {300, 301});
    ASSERT_EQ(window.hovers.size(), 1u);
    EXPECT_EQ(window.hovers[0].status, "Bus, 8 Bit");
    // Moving on along the same bus says nothing new; leaving it empties both texts.
    view.OnMouseMove(0, {310, 300});
    EXPECT_EQ(window.hovers.size(), 1u);
    view.OnMouseMove(0, {300, 340});
    ASSERT_EQ(window.hovers.size(), 2u);
    EXPECT_EQ(window.hovers[1], CBusHover{});

    wire->SetLastLevel(LEVEL_UNDEFINED);
    // The wire gets only pointers to the ports made here on the stack, so its lists are emptied
    // again before the ports go out of scope.
    COutputPort out(wire, {SIDE_RIGHT, 0}, "");
    out.SetWidth(8);
    *out.m_pBus = BusOfBits(0x3C, 8);
    // 0x3C is 0011 1100. With bit 0 undefined the low hex digit cannot be told and shows as X,
    // while the high digit stays 3.
    SetBitLevel(*out.m_pBus, 0, LEVEL_UNDEFINED);
    wire->m_outputs.push_back(&out);
    view.OnMouseMove(0, {300, 301});
    EXPECT_EQ(window.hovers.back(), (CBusHover{"Bus, 8 Bit: 0x3X", "0x3X"}));
    wire->m_outputs.clear();

    // Pins of 8 and 4 bits meet on the wire.
    CIoDevice from(nullptr, CComponentFrame(0, 0), "A", DEVICE_SWITCH);
    from.SetDeviceWidth(8);
    CIoDevice to(nullptr, CComponentFrame(0, 0), "B", DEVICE_LED);
    to.SetDeviceWidth(4);
    CInputPort driver(wire, {SIDE_LEFT, 0}, "");
    // The links are made by hand, so the text can look past the wire's own ports to the pins at
    // the far ends: the switch's 8-bit output and the LED's 4-bit input.
    driver.SetLink(from.m_outputs[0]);
    COutputPort load(wire, {SIDE_RIGHT, 0}, "");
    load.SetReceiver(&to);
    to.m_inputs[0]->SetLink(&load);
    wire->m_inputs.push_back(&driver);
    wire->m_outputs.push_back(&load);
    // No rebuild has run over these links, so the error flag is set by hand as well.
    wire->m_bWidthError = true;
    view.OnMouseMove(0, {250, 300});
    EXPECT_EQ(window.hovers.back().status, "Breitenfehler: 8 Bit und 4 Bit");
    wire->m_inputs.clear();
    wire->m_outputs.clear();
}

TEST_F(BusView, WhileSimulatingTheTextUnderAStillMouseFollowsTheBusValue) {
    auto* row = static_cast<CIoDevice*>(Place(ID_INSERT_SWITCH, {100, 100}));
    window.answer = CPartSettings{ComponentKind::SWITCH, true, "", 8, 0};
    view.OnLButtonDblClk(0, {105, 105});
    ASSERT_EQ(row->GetBusWidth(), 8);
    const CPoint from = row->m_outputs[0]->GetConnectionPoint();
    auto* wire = new CWire(Level(), CComponentFrame(0, 0), "W");
    // The wire starts exactly on the row's output, so the rebuild inside the change gives it the
    // row's 8 bits.
    wire->AddSegment(from.x, from.y, from.x + 100, from.y);
    doc.Change(CHANGE_STRUCTURE, [&] { Level()->AddChild(wire); });
    ASSERT_EQ(wire->GetWidth(), 8);

    view.OnCommand(ID_SIMULATE);
    // The timer messages carry the row's value to the wire before the mouse asks for it.
    for (int i = 0; i < 3; ++i) view.OnTimer(SIM_TIMER_ID);
    view.OnMouseMove(0, {from.x + 50, from.y});
    EXPECT_EQ(window.hovers.back(), (CBusHover{"Bus, 8 Bit: 0x00", "0x00"}));

    // The row takes a value (as its entry does) while the mouse stays on the bus.
    row->SetBits(0x5A);
    // Setting the bits does not go through the view, so the simulator is told separately. The
    // mouse is not moved again, so the new text can only come from the timer.
    ClickWhileSimulating(row, view.GetSimulator());
    for (int i = 0; i < 3; ++i) view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(window.hovers.back(), (CBusHover{"Bus, 8 Bit: 0x5A", "0x5A"}));
    // Two silences are measured against this count: a timer with an unchanged value, and a changed
    // value once the mouse has left.
    const std::size_t told = window.hovers.size();
    view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(window.hovers.size(), told);  // an unchanged value is not told again

    // A mouse gone from the window is no longer over the bus.
    view.OnMouseLeave();
    row->SetBits(0x01);
    ClickWhileSimulating(row, view.GetSimulator());
    for (int i = 0; i < 3; ++i) view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(window.hovers.size(), told);
}

}  // namespace
