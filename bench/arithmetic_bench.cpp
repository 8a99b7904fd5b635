// One step of the arithmetic library parts on fixed ports: what a part costs the simulation
// each time an input changes, without the scheduler.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "library/arithmetic.h"
#include "library/librarycatalog.h"

namespace {

// Ports in plain arrays; Send keeps the last value as the device's output ports would.
class CArrayIo final : public CLibraryIo {
public:
    CBusValue Input(std::size_t i) const override { return inputs[i]; }
    void Send(std::size_t o, const CBusValue& value) override { outputs[o] = value; }
    std::array<CBusValue, 4> inputs{};
    std::array<CBusValue, 5> outputs{};
};

// Operands and operations drawn once; each step takes the next of them.
void RunSteps(benchmark::State& state, int kind, bool withOperation) {
    CLibrarySettings settings;
    settings.width = static_cast<int>(state.range(0));
    const CLibraryKindInfo& info = *FindLibraryKind(kind);
    CLibraryState partState;
    CArrayIo io;
    std::mt19937_64 random(3);
    constexpr std::size_t kCases = 1024;
    std::array<std::array<CBusValue, 4>, kCases> cases;
    for (auto& inputs : cases) {
        inputs[0] = BusOfBits(random(), settings.width);
        inputs[1] = BusOfBits(random(), settings.width);
        inputs[2] = BusOfBits(random(), 1);
        inputs[3] = BusOfBits(withOperation ? random() % ALU_OPERATIONS : 0, 4);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        io.inputs = cases[next];
        next = (next + 1) % kCases;
        info.step(settings, partState, io);
        benchmark::DoNotOptimize(io.outputs);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AluStep(benchmark::State& state) {
    RunSteps(state, LIB_ALU, true);
}
void BM_AdderStep(benchmark::State& state) {
    RunSteps(state, LIB_ADDER, false);
}
void BM_ComparatorStep(benchmark::State& state) {
    RunSteps(state, LIB_COMPARATOR, false);
}

BENCHMARK(BM_AluStep)->Arg(8)->Arg(64);
BENCHMARK(BM_AdderStep)->Arg(8)->Arg(64);
BENCHMARK(BM_ComparatorStep)->Arg(8)->Arg(64);

}  // namespace
