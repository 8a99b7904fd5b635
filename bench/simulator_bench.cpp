// Event throughput of the simulator: a queue kept full by components that re-post themselves,
// and 100 000-gate inverter chains driven by a clock, pin to pin and through wires.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/clockedchain.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

// Wakes itself again after 1 to 16 time units, from its own small generator.
class CReposter : public CComponent {
public:
    explicit CReposter(std::uint32_t seed)
        : CComponent(nullptr, CComponentFrame(), "X"), m_state(seed) {}
    void Simulate(CSimulator* sim) override {
        m_state = m_state * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so the new event is due 1 to 16 units ahead and never at
        // the current time. Each call posts exactly one event, which replaces the one that
        // triggered it and keeps the queue at its size.
        sim->Post({this, sim->m_nTime + 1 + static_cast<int>(m_state >> 28)});
    }

private:
    std::uint32_t m_state;
};

// `delivered` has to be the difference over the timed loop, since the simulator's own count also
// includes events from any warm-up. kIsRate divides it by the elapsed time. The pending figures
// are a snapshot taken after the loop, and the queue must not be empty then because its count is a
// divisor.
void ReportQueue(benchmark::State& state, const CSimulator& sim, std::uint64_t delivered) {
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["pending"] = static_cast<double>(sim.GetPendingCount());
    state.counters["bytes/pending"] =
        static_cast<double>(sim.GetQueueBytes()) / static_cast<double>(sim.GetPendingCount());
}

void BM_QueueOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CReposter>> components;
    CSimulator sim;
    for (int i = 0; i < n; ++i) {
        // The multiplier is odd, so the wrapped products differ for every i and no two components
        // start from the same state.
        components.push_back(std::make_unique<CReposter>(i * 2654435761u));
        // The first events are spread evenly over times 1 to 16. The queue gets a plain pointer,
        // which stays valid as the vector grows because the unique_ptr owns the object on the
        // heap.
        sim.Post({components.back().get(), 1 + i % 16});
    }
    const std::uint64_t before = sim.GetDeliveredCount();
    for (auto _ : state) {
        sim.Advance();
        sim.Deliver();
    }
    ReportQueue(state, sim, sim.GetDeliveredCount() - before);
}
BENCHMARK(BM_QueueOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same load as BM_QueueOnly, but all events wake one object. The gap between the two shows
// what reaching n separate components adds to the cost of the queue itself.
void BM_QueueOnlyOneTarget(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CReposter target(1);
    CSimulator sim;
    for (int i = 0; i < n; ++i) sim.Post({&target, 1 + i % 16});
    const std::uint64_t before = sim.GetDeliveredCount();
    for (auto _ : state) {
        sim.Advance();
        sim.Deliver();
    }
    ReportQueue(state, sim, sim.GetDeliveredCount() - before);
}
BENCHMARK(BM_QueueOnlyOneTarget)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The second argument: 1 runs the gates on a simulation image, 0 on their objects.
void BM_ClockedChainPinToPin(benchmark::State& state) {
    CClockedChain chain(static_cast<int>(state.range(0)), false, 100, state.range(1) != 0);
    // These steps come before the count is read and before timing starts, so the start-up phase
    // affects neither the rate nor the time.
    for (int i = 0; i < 1000; ++i) chain.Step();
    const std::uint64_t before = chain.sim.GetDeliveredCount();
    for (auto _ : state) chain.Step();
    ReportQueue(state, chain.sim, chain.sim.GetDeliveredCount() - before);
}
BENCHMARK(BM_ClockedChainPinToPin)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_ClockedChainWithWires(benchmark::State& state) {
    const int gates = static_cast<int>(state.range(0));
    CClockedChain chain(gates, true, 1000, state.range(1) != 0);
    // Until the first clock edge has run through the whole chain.
    while (chain.sim.m_nTime < gates * 12) chain.Step();
    // For 100 000 gates the warm-up runs to time 1 200 000; its events are left out of the rate
    // from here on.
    const std::uint64_t before = chain.sim.GetDeliveredCount();
    for (auto _ : state) chain.Step();
    ReportQueue(state, chain.sim, chain.sim.GetDeliveredCount() - before);
}
BENCHMARK(BM_ClockedChainWithWires)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
