// Going back in time brings back the bits of every bus port and bus device, not only the
// levels, and a switch row's values as they were set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/simimage.h"
#include "document/tavexdoc.h"
#include "model/outputport.h"
#include "sim/simulator.h"
#include "timeline/simrewind.h"
#include "timeline/simsnapshot.h"
#include "timeline/simulationclick.h"

namespace {

// The snapshot test changes port levels, bus values and device bits by hand and expects one
// Restore to bring all of them back. The rewind test runs a loaded circuit, files a dump of its
// state under each time reached, and later compares what ShowTime brings back with those dumps.
// Clicks and steps are reported to the rewind as they happen, so both must reach it in the order
// in which the simulator saw them.
TEST(BusSnapshot, RestoresTheBitsOfEveryBusPortBesideTheLevels) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    COutputPort* ports[3] = {};
    const int widths[3] = {1, 8, 64};
    for (int i = 0; i < 3; ++i) {
        auto* device =
            new CIoDevice(&root, CComponentFrame(), "#" + std::to_string(i), DEVICE_SWITCH);
        root.AddChild(device);
        ports[i] = device->m_outputs[0];
        ports[i]->SetWidth(widths[i]);
    }
    auto* row = static_cast<CIoDevice*>(root.m_children[2]);
    row->m_nBits = 0x0123456789ABCDEFu;
    auto* leds = new CIoDevice(&root, CComponentFrame(), "#3", DEVICE_LED);
    root.AddChild(leds);
    leds->SetDeviceWidth(12);
    leds->m_bus = {0x0F0, 0x00F, 0xF00};
    ports[0]->m_nLevel = LEVEL_HIGH;
    *ports[1]->m_pBus = {0x5A, 0x80, 0x01};
    *ports[2]->m_pBus = BusOfBits(0xFEDCBA9876543210u, 64);
    // Built once children and widths are in place; the same layout then serves Take and Restore.
    const CSimStateLayout layout(&root);
    CSimulator sim;
    const CSimSnapshot snapshot = CSimSnapshot::Take(layout, sim);
    // Each value saved above is overwritten with a different one, so a field that Restore left out
    // would fail its check below.
    ports[0]->m_nLevel = LEVEL_LOW;
    row->m_nBits = 0;
    leds->m_bus = {};
    *ports[1]->m_pBus = BusOfLevel(LEVEL_UNDEFINED, 8);
    *ports[2]->m_pBus = BusOfLevel(LEVEL_OPEN, 64);
    snapshot.Restore(layout, sim);
    EXPECT_EQ(ports[0]->m_nLevel, LEVEL_HIGH);
    EXPECT_EQ(*ports[1]->m_pBus, (CBusValue{0x5A, 0x80, 0x01}));
    EXPECT_EQ(*ports[2]->m_pBus, BusOfBits(0xFEDCBA9876543210u, 64));
    EXPECT_EQ(row->m_nBits, 0x0123456789ABCDEFu) << "a switch row's bits";
    EXPECT_EQ(leds->m_bus, (CBusValue{0x0F0, 0x00F, 0xF00})) << "what an LED row showed";
    EXPECT_GE(snapshot.GetBytes(), 2 * sizeof(CBusValue));
}

}  // namespace

namespace {

const std::filesystem::path kBusCircuit =
    std::filesystem::path(QUARN_SOURCE_DIR) / "tests" / "fixtures" / "bus8.tvx";

std::string State(CComponent* root, const CSimulator& sim) {
    const std::string dump = CCircuitDump::Dump(root, sim, 0);
    // Drops the head of the dump, which holds the step number. If " time " were not found, substr
    // would throw.
    return dump.substr(dump.find(" time "));
}

// An 8-bit switch row set to random values now and then, as a click on one bit or a typed
// value leaves it, through a bitwise not into an LED row; on the objects or on an image.
class BusRewind : public ::testing::TestWithParam<bool> {};

TEST_P(BusRewind, ShowsEveryEarlierValueOfASwitchRowAndWhatFollowedIt) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kBusCircuit));
    CComponent* root = doc.GetRoot();
    auto* row = static_cast<CIoDevice*>(CCircuitDump::FindById(root, "#0"));
    ASSERT_TRUE(row != nullptr && row->IsBus());
    std::unique_ptr<CSimImage> image;
    if (GetParam()) {
        image = std::make_unique<CSimImage>(root);
    }
    CSimulator sim;
    root->Simulate(&sim);
    CSimRewind rewind(CSimRewind::kDefaultBytes, 40);
    rewind.Start(root, sim);
    std::mt19937_64 random(9);
    std::map<int, std::string> atEndOf;
    for (int step = 0; step < 300; ++step) {
        if (random() % 6 == 0) {
            // The bits are set before the click, and AfterClick follows it, so the rewind sees the
            // row and queue as the click left them.
            row->SetBits(random());
            ClickWhileSimulating(row, &sim);
            rewind.AfterClick(row, sim);
        }
        // A click changes the state without moving the time, so the dump is taken before the step
        // as well as after it. Later dumps of one time replace earlier ones, leaving the state at
        // its end.
        atEndOf[sim.GetTime()] = State(root, sim);
        sim.Advance();
        sim.Deliver();
        rewind.AfterStep(sim);
        atEndOf[sim.GetTime()] = State(root, sim);
    }
    const std::string present = State(root, sim);
    ASSERT_GT(rewind.GetCheckpointCount(), 1u);
    const int last = sim.GetTime();
    for (int time = 0; time < last; time += 3) {
        ASSERT_TRUE(rewind.ShowTime(sim, time));
        // Times without a step have no entry: with entries at 0, 4 and 9, time 6 finds 9 and steps
        // back to 4, whose state still held.
        EXPECT_EQ(State(root, sim), std::prev(atEndOf.upper_bound(time))->second)
            << "time " << time;
    }
    rewind.ReturnToPresent(sim);
    EXPECT_EQ(State(root, sim), present);
}

INSTANTIATE_TEST_SUITE_P(ObjectsAndImage, BusRewind, ::testing::Bool());

}  // namespace
