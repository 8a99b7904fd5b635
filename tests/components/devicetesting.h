#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

// A component with one input that records when it is woken and what it reads then.
class CProbe : public CComponent {
public:
    struct Wake {
        int time;
        int level;
        friend bool operator==(const Wake&, const Wake&) = default;
    };

    CProbe() : CComponent(nullptr, CComponentFrame(500, 500), "probe") {
        m_inputs.push_back(new CInputPort(this, {SIDE_LEFT, 0}, ""));
    }
    // Makes this probe the receiver of `out` and links its input to it.
    void Watch(COutputPort* out) {
        out->SetReceiver(this);
        m_inputs[0]->SetLink(out);
    }
    void Simulate(CSimulator* sim) override {
        wakes.push_back({sim->m_nTime, m_inputs[0]->GetLevel()});
    }

    std::vector<Wake> wakes;
};

// A bank of output ports whose levels a test sets by hand, to drive a device's inputs.
class CDriver : public CComponent {
public:
    CDriver() : CComponent(nullptr, CComponentFrame(-500, -500), "driver") {}
    // Links `input` to a new output of this driver holding `level`; returns that output.
    COutputPort* Drive(CInputPort* input, int level) {
        auto* out = new COutputPort(this, {SIDE_RIGHT, static_cast<int>(m_outputs.size())}, "");
        m_outputs.push_back(out);
        out->m_nLevel = level;
        input->SetLink(out);
        return out;
    }
    // Drives every input of `device` in list order from the levels given.
    std::vector<COutputPort*> DriveAll(CComponent& device, const std::vector<int>& levels) {
        std::vector<COutputPort*> outs;
        for (std::size_t i = 0; i < levels.size() && i < device.m_inputs.size(); ++i) {
            outs.push_back(Drive(device.m_inputs[i], levels[i]));
        }
        return outs;
    }
};

// Advances and delivers until the clock reaches `time` or nothing is pending.
inline void RunUntil(CSimulator& sim, int time) {
    while (sim.m_nTime < time && sim.GetPendingCount() > 0) {
        sim.Advance();
        sim.Deliver();
    }
}

// The generator's rule, computed independently: the delays a run must show.
class CExpectedRandom {
public:
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    unsigned m_state = 1;
};
