// A dump writes a bus port's value in hex, each port apart once one is a bus; a circuit
// without buses dumps as it always did.
#include "components/circuitdump.h"

#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

TEST(CircuitDump, WritesBusPortsInHexAndSeparatesPortsOnceOneIsABus) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* row = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_SWITCH);
    root.AddChild(row);
    auto* flipflop = new CSequentialDevice(&root, CComponentFrame(), "#1", SEQ_RS_FLIPFLOP);
    root.AddChild(flipflop);
    const CSimulator sim;
    EXPECT_EQ(CCircuitDump::Dump(&root, sim, 0),
              "tick 0 time 0 pending 0\n#0 switch out=2 state=0\n#1 rsff out=22 ff=1\n");
    row->m_outputs[0]->SetWidth(8);
    CBusValue value = BusOfBits(0xA5, 8);
    SetBitLevel(value, 7, LEVEL_UNDEFINED);
    *row->m_outputs[0]->m_pBus = value;
    flipflop->m_outputs[1]->SetWidth(6);
    *flipflop->m_outputs[1]->m_pBus = BusOfLevel(LEVEL_OPEN, 6);
    const std::string dump = CCircuitDump::Dump(&root, sim, 0);
    EXPECT_NE(dump.find("#0 switch out=0xX5 state="), std::string::npos) << dump;
    EXPECT_NE(dump.find("#1 rsff out=2,0xZZ ff="), std::string::npos) << dump;
}

}  // namespace
