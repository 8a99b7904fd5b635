// Buses against single bits: a chain of 1 000 gates (and, or, xor, not in turn, the free
// inputs open, output on input) fed by a source that flips its value every 100 time units,
// once one bit wide and once 64 bits wide, on a simulation image and on the objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/rebuildconnections.h"
#include "components/simimage.h"
#include "model/outputport.h"
#include "sim/busvalue.h"
#include "sim/simulator.h"

namespace {

// Sends a pattern and its inverse in turn, waking itself every `halfPeriod`.
class CFlipper : public CComponent {
public:
    CFlipper(CComponent* parent, int width, int halfPeriod)
        : CComponent(parent, CComponentFrame(0, 0), "X"), m_nHalfPeriod(halfPeriod) {
        m_outputs.push_back(new COutputPort(this, CPortLocation{SIDE_RIGHT, 0}, ""));
        m_outputs.back()->SetWidth(width);
        FitSizeToPorts();
        m_nWidth = width;
    }
    void Simulate(CSimulator* sim) override {
        m_bPhase = !m_bPhase;
        const std::uint64_t pattern = m_bPhase ? 0xA5A5A5A5A5A5A5A5u : 0x5A5A5A5A5A5A5A5Au;
        m_outputs[0]->SendBus(sim, BusOfBits(pattern, m_nWidth), 1);
        sim->Post({this, sim->m_nTime + m_nHalfPeriod});
    }

private:
    int m_nWidth;
    int m_nHalfPeriod;
    bool m_bPhase = false;
};

struct CBusChain {
    std::unique_ptr<CComplexComponent> level;
    std::unique_ptr<CSimImage> image;
    CSimulator sim;

    CBusChain(int gates, int width, bool compiled) {
        level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
        auto* source = new CFlipper(level.get(), width, 100);
        level->AddChild(source);
        CPoint out = source->m_outputs[0]->GetConnectionPoint();
        const int kinds[] = {GATE_AND, GATE_OR, GATE_XOR, GATE_NOT};
        for (int i = 0; i < gates; ++i) {
            // Every kind's first input lies 10 left of its body and 10 below its top.
            auto* gate =
                new CGate(level.get(), CComponentFrame(out.x + 10, out.y - 10), "X", kinds[i % 4]);
            gate->SetBusWidth(width);
            level->AddChild(gate);
            out = gate->m_outputs[0]->GetConnectionPoint();
        }
        RebuildConnections(level.get());
        if (compiled)
            image = std::make_unique<CSimImage>(level.get());
        level->Simulate(&sim);
    }
};

// Arguments: the width (1 or 64), then 1 for the image, 0 for the objects.
void BM_BusGateChain1000(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    CBusChain chain(1000, width, state.range(1) != 0);
    for (int i = 0; i < 2000; ++i) {
        chain.sim.Advance();
        chain.sim.Deliver();
    }
    const std::uint64_t before = chain.sim.GetDeliveredCount();
    for (auto _ : state) {
        chain.sim.Advance();
        chain.sim.Deliver();
    }
    const auto delivered = static_cast<double>(chain.sim.GetDeliveredCount() - before);
    state.counters["events/s"] = benchmark::Counter(delivered, benchmark::Counter::kIsRate);
    state.counters["bits/s"] = benchmark::Counter(delivered * width, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusGateChain1000)->ArgsProduct({{1, 64}, {1, 0}})->Unit(benchmark::kMicrosecond);

}  // namespace
