/*
 * Takes library devices, mostly a D flip-flop, through the stages that depend on their settings:
 * writing to XML and reading back, rebuilding the ports, simulating and drawing. The file tests
 * compare the written text with what ReadCircuit makes of it, including the errors it collects.
 * The simulation test puts a CDriver on the inputs and a CProbe on an output, and the probe's list
 * of wakes shows what was sent and when. The drawing test looks for line ends in a CRecordingDC.
 */
#include "components/librarydevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "devicetesting.h"
#include "model/xmlwriter.h"
#include "recordingdc.h"

namespace {

// The result points into the tree held by read, so read has to stay alive while it is used.
// EXPECT_NE records a missing root but does not return, hence the second null check before the
// children are touched.
CLibraryDevice* OnlyLibraryChild(const CReadCircuitResult& read) {
    EXPECT_NE(read.root, nullptr);
    if (read.root == nullptr || read.root->m_children.size() != 1)
        return nullptr;
    return KindCast<CLibraryDevice>(read.root->m_children.front());
}

TEST(LibraryDevice, FileTextKeepsSettingsPortsAndWordsStable) {
    CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
    CLibrarySettings settings;
    settings.width = 8;
    settings.fallingEdge = true;
    auto* ff = new CLibraryDevice(&root, CComponentFrame(40, 60), "X", LIB_D_FLIPFLOP, settings);
    root.AddChild(ff);
    const std::string text = DocumentToXml(&root);
    // The settings travel in the format attribute as a comma-separated list, so width 8 and the
    // falling edge must both appear there.
    EXPECT_NE(text.find("type=\"dflipflop\" format=\"width=8,edge=falling\" position=\"40,60\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("width=\"8\" name=\"D\""), std::string::npos) << text;

    const CReadCircuitResult read = ReadCircuit(text);
    EXPECT_EQ(read.errors, "");
    CLibraryDevice* back = OnlyLibraryChild(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSettings(), settings);
    EXPECT_EQ(back->GetKind(), LibraryComponentKind(LIB_D_FLIPFLOP));
    EXPECT_EQ(back->m_inputs.size(), 4u);
    // Writing the tree that was read must give the same text again, which also catches details
    // that the single checks above do not name.
    EXPECT_EQ(DocumentToXml(read.root.get()), text);
}

TEST(LibraryDevice, BadSettingsAreReportedAndTheRestIsRead) {
    // The unknown setting follows a valid one in the same attribute. It must end up in the error
    // text without costing the device or the width of 4 read before it.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n"
        " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" id=\"S\">\n"
        "  <ports>\n  </ports>\n"
        "  <component type=\"dflipflop\" format=\"width=4,colour=red\" position=\"0,0\" "
        "size=\"60,40\" status=\"compact\" id=\"#0\">\n"
        "  </component>\n"
        " </component>\n";
    const CReadCircuitResult read = ReadCircuit(text);
    EXPECT_NE(read.errors.find("Unbekannte Einstellung \"colour=red\""), std::string::npos)
        << read.errors;
    CLibraryDevice* back = OnlyLibraryChild(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSettings().width, 4);
}

TEST(LibraryDevice, NewSettingsMakeTurnedPortsAfreshAndDropLinksToTheOldOnes) {
    CComponent level(nullptr, CComponentFrame(0, 0), "level");
    auto* ff = new CLibraryDevice(&level, CComponentFrame(0, 0), "X", LIB_D_FLIPFLOP);
    level.AddChild(ff);
    // Turned before the settings change, so that the ports made by SetSettings have to take up the
    // existing rotation.
    ff->Rotate();
    auto* probe = new CProbe();
    level.AddChild(probe);
    probe->m_pParent = &level;
    probe->Watch(ff->m_outputs[0]);
    CLibrarySettings wide;
    wide.width = 16;
    ff->SetSettings(wide);
    // The probe was linked to an output that SetSettings has replaced; a link that survived would
    // point to a port that is no longer the device's.
    EXPECT_EQ(probe->m_inputs[0]->m_pLink, nullptr);
    ASSERT_EQ(ff->m_outputs.size(), 2u);
    EXPECT_EQ(ff->m_outputs[0]->m_nWidth, 16);
    // Turned once: the data input that sits on the left of the upright body is on top.
    EXPECT_EQ(ff->m_inputs[0]->m_pLocation->side, SIDE_TOP);
}

TEST(LibraryDevice, SimulatesThroughItsPortsAndSendsOnlyChanges) {
    CLibraryDevice ff(nullptr, CComponentFrame(0, 0), "X", LIB_D_FLIPFLOP);
    CDriver driver;
    // In input order: data high, clock low, the remaining two low. The returned driver ports allow
    // single levels to be changed later.
    const std::vector<COutputPort*> in =
        driver.DriveAll(ff, {LEVEL_HIGH, LEVEL_LOW, LEVEL_LOW, LEVEL_LOW});
    CProbe probe;
    probe.Watch(ff.m_outputs[0]);
    CSimulator sim;
    ff.Simulate(&sim);
    RunUntil(sim, 100);
    ASSERT_EQ(probe.wakes.size(), 1u);
    // Data is already high, but no clock edge has come, so the first message is the stored low,
    // arriving after LIBRARY_DELAY.
    EXPECT_EQ(probe.wakes[0], (CProbe::Wake{LIBRARY_DELAY, LEVEL_LOW}));
    ff.Simulate(&sim);  // nothing changed: nothing is sent
    // Raising the clock is the edge that takes over the high data input. The total of two wakes
    // afterwards also proves that the unchanged run before it sent nothing.
    in[1]->m_nLevel = LEVEL_HIGH;
    ff.Simulate(&sim);
    RunUntil(sim, 1000);
    ASSERT_EQ(probe.wakes.size(), 2u);
    EXPECT_EQ(probe.wakes[1].level, LEVEL_HIGH);
}

// The clock input ">" is the wedge inside the body's edge on whichever side it turned to,
// and its name is not written; the other ports keep their names.
TEST(LibraryDevice, TheClockIsAWedgeInsideTheBodyOnEverySide) {
    // Zero to three quarter turns bring the clock input to each of the four sides once.
    for (int turns = 0; turns < 4; ++turns) {
        CLibraryDevice ff(nullptr, CComponentFrame(100, 100), "X", LIB_D_FLIPFLOP);
        for (int t = 0; t < turns; ++t) ff.Rotate();
        CRecordingDC dc;
        ff.Draw(&dc);
        std::vector<std::string> texts;
        for (const auto& op : dc.Calls("TextOut")) texts.push_back(op.text);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), ">"), 0) << turns;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "D"), 2) << "caption and port";

        const CInputPort* clock = ff.m_inputs[1];
        // Makes sure that index 1 really is the clock, as the geometry below is worked out from
        // this port.
        ASSERT_EQ(clock->m_strName, ">");
        const CPoint p = clock->GetConnectionPoint();
        const CComponentFrame& f = *ff.m_pFrame;
        // The wedge's tip: 6 inside the edge, in line with the connection point.
        CPoint tip;
        switch (clock->m_pLocation->side) {
            case SIDE_TOP:
                tip = {p.x, f.y + 6};
                break;
            case SIDE_RIGHT:
                tip = {f.x + f.width - 6, p.y};
                break;
            case SIDE_BOTTOM:
                tip = {p.x, f.y + f.height - 6};
                break;
            default:
                // The left side is handled here. With the frame at x 100 the tip lies at x 106,
                // level with the connection point.
                tip = {f.x + 6, p.y};
                break;
        }
        bool found = false;
        // A LineTo records the point it ends at, so some stroke of the wedge has to end exactly on
        // the tip.
        for (const auto& op : dc.Calls("LineTo"))
            found = found || (op.args[0] == tip.x && op.args[1] == tip.y);
        EXPECT_TRUE(found) << "turns " << turns;
    }
}

}  // namespace
