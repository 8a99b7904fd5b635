// Going back in time brings back the bits of every bus port, not only the levels.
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
    ports[0]->m_nLevel = LEVEL_HIGH;
    *ports[1]->m_pBus = {0x5A, 0x80, 0x01};
    *ports[2]->m_pBus = BusOfBits(0xFEDCBA9876543210u, 64);
    const CSimStateLayout layout(&root);
    CSimulator sim;
    const CSimSnapshot snapshot = CSimSnapshot::Take(layout, sim);
    ports[0]->m_nLevel = LEVEL_LOW;
    *ports[1]->m_pBus = BusOfLevel(LEVEL_UNDEFINED, 8);
    *ports[2]->m_pBus = BusOfLevel(LEVEL_OPEN, 64);
    snapshot.Restore(layout, sim);
    EXPECT_EQ(ports[0]->m_nLevel, LEVEL_HIGH);
    EXPECT_EQ(*ports[1]->m_pBus, (CBusValue{0x5A, 0x80, 0x01}));
    EXPECT_EQ(*ports[2]->m_pBus, BusOfBits(0xFEDCBA9876543210u, 64));
    EXPECT_GE(snapshot.GetBytes(), 2 * sizeof(CBusValue));
}

}  // namespace
