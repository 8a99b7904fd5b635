// Connection rebuild of one level: gates joined pin to pin, and gates joined by wires.
#include <benchmark/benchmark.h>

#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/rebuildconnections.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

// Rows of 1000 and gates (30 x 40). Pin to pin, every output meets the next gate's second
// input; wired, a one-segment wire joins it to the next gate's first input. `components`
// counts gates and wires.
std::unique_ptr<CComplexComponent> MakeLevel(int components, bool wired) {
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    const int gates = wired ? components / 2 : components;
    const int pitch = wired ? 60 : 50;
    CGate* previous = nullptr;
    for (int i = 0; i < gates; ++i) {
        const int row = i / 1000, column = i % 1000;
        auto* gate =
            new CGate(level.get(), CComponentFrame(column * pitch, row * 60), "X", GATE_AND);
        if (wired && column > 0) {
            const CPoint from = previous->m_outputs[0]->GetConnectionPoint();
            const CPoint to = gate->m_inputs[0]->GetConnectionPoint();
            auto* wire = new CWire(level.get(), CComponentFrame(), "X");
            wire->AddSegment(from.x, from.y, to.x, to.y);
            level->AddChild(wire);
        }
        level->AddChild(gate);
        previous = gate;
    }
    return level;
}

void Rebuild(benchmark::State& state, bool wired) {
    auto level = MakeLevel(static_cast<int>(state.range(0)), wired);
    for (auto _ : state) RebuildConnections(level.get());
    state.counters["components"] = static_cast<double>(level->m_children.size());
}

void BM_RebuildPinToPin(benchmark::State& state) {
    Rebuild(state, false);
}
void BM_RebuildWithWires(benchmark::State& state) {
    Rebuild(state, true);
}
BENCHMARK(BM_RebuildPinToPin)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildWithWires)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A rebuild followed by compiling the level into a simulation image, as a simulation that
// goes on after an edit needs both.
void BM_RebuildAndImageWithWires(benchmark::State& state) {
    auto level = MakeLevel(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        RebuildConnections(level.get());
        const CSimImage image(level.get());
        benchmark::DoNotOptimize(image.GetCellCount());
    }
}
BENCHMARK(BM_RebuildAndImageWithWires)->Arg(100000)->Unit(benchmark::kMillisecond);

// The image alone, its destruction included, on a level rebuilt once.
void BM_ImageWithWires(benchmark::State& state) {
    auto level = MakeLevel(static_cast<int>(state.range(0)), true);
    RebuildConnections(level.get());
    for (auto _ : state) {
        const CSimImage image(level.get());
        benchmark::DoNotOptimize(image.GetCellCount());
    }
}
BENCHMARK(BM_ImageWithWires)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
