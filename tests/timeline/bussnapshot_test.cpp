// Going back in time brings back the bits of every bus port and bus device, not only the
// levels.
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "model/outputport.h"
#include "sim/simulator.h"
#include "timeline/simsnapshot.h"

namespace {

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
    const CSimStateLayout layout(&root);
    CSimulator sim;
    const CSimSnapshot snapshot = CSimSnapshot::Take(layout, sim);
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
