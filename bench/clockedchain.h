#pragma once

#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "model/outputport.h"
#include "sim/simulator.h"

// A clock and a row of not gates on one level; `wired` joins neighbours by one-segment wires,
// otherwise each output touches the next input directly; `compiled` runs the gates and wires
// on a simulation image.
struct CClockedChain {
    std::unique_ptr<CComplexComponent> level;
    std::unique_ptr<CSimImage> image;
    CSimulator sim;

    CClockedChain(int gates, bool wired, int halfPeriod, bool compiled = false) {
        level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
        auto* clock = new CIoDevice(level.get(), CComponentFrame(0, 0), "X", DEVICE_CLOCK);
        clock->m_nLowTime = halfPeriod;
        clock->m_nHighTime = halfPeriod;
        level->AddChild(clock);
        CPoint out = clock->m_outputs[0]->GetConnectionPoint();
        for (int i = 0; i < gates; ++i) {
            // A not gate is 30 x 20 with its input 10 left of the body at mid height.
            const CPoint in{wired ? out.x + 10 : out.x, out.y};
            if (wired) {
                auto* wire = new CWire(level.get(), CComponentFrame(), "X");
                wire->AddSegment(out.x, out.y, in.x, in.y);
                level->AddChild(wire);
            }
            auto* gate =
                new CGate(level.get(), CComponentFrame(in.x + 10, in.y - 10), "X", GATE_NOT);
            level->AddChild(gate);
            out = gate->m_outputs[0]->GetConnectionPoint();
        }
        RebuildConnections(level.get());
        if (compiled)
            image = std::make_unique<CSimImage>(level.get());
        level->Simulate(&sim);
    }

    void Step() {
        sim.Advance();
        sim.Deliver();
    }
};
