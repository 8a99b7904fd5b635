// The example computer Rechner8Bit running on its own clock, headless as `tavsim run` runs
// it (on a simulation image). Its program halts after the Fibonacci numbers, so here the
// last instruction jumps back to the start and the computer never stops working. Reports
// clock cycles per second of simulation (one cycle: the clock's low and high time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "components/simimage.h"
#include "sim/simulator.h"

namespace {

constexpr std::uint64_t kJumpToStart = 0x6000;

struct CComputer {
    std::unique_ptr<CComplexComponent> root;
    std::unique_ptr<CSimImage> image;
    CSimulator sim;
    int period = 0;

    // With `lowTime` and `highTime` (above 0) the clock runs at those times.
    explicit CComputer(int lowTime = 0, int highTime = 0) {
        CReadCircuitResult read;
        if (!ReadCircuitFile(std::string(QUARN_SOURCE_DIR) + "/examples/Rechner8Bit.tvx", read) ||
            read.root == nullptr)
            throw std::runtime_error("Rechner8Bit.tvx cannot be read");
        root = std::move(read.root);
        for (CComponent* child : root->m_children) {
            if (auto* rom = KindCast<CLibraryDevice>(child);
                rom != nullptr && rom->m_nKind == LIB_ROM && rom->m_state.memory.size() > 0x14)
                rom->m_state.memory[0x14] = kJumpToStart;
            if (auto* device = KindCast<CIoDevice>(child)) {
                if (device->GetName() == "Lauf")
                    device->Activate();
                if (device->GetKind() == ComponentKind::CLOCK) {
                    if (lowTime > 0) {
                        device->m_nLowTime = lowTime;
                        device->m_nHighTime = highTime;
                    }
                    period = device->m_nLowTime + device->m_nHighTime;
                }
            }
        }
        image = std::make_unique<CSimImage>(root.get());
        image->Simulate(&sim);
    }
};

constexpr int kCyclesPerRound = 1000;

void ReportCycles(benchmark::State& state, const CComputer& computer, std::uint64_t delivered) {
    const double cycles = static_cast<double>(state.iterations()) * kCyclesPerRound;
    state.counters["cycles_per_s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
    state.counters["events_per_cycle"] =
        static_cast<double>(computer.sim.GetDeliveredCount() - delivered) / cycles;
}

// As `tavsim run` drives it: CSimulator::Run crosses the idle time units in one jump.
void BM_ComputerClockCycles(benchmark::State& state) {
    CComputer computer;
    const std::uint64_t delivered = computer.sim.GetDeliveredCount();
    for (auto _ : state) computer.sim.Run(kCyclesPerRound * computer.period);
    ReportCycles(state, computer, delivered);
}
BENCHMARK(BM_ComputerClockCycles)->Unit(benchmark::kMillisecond);

// One time unit after the other (Advance and Deliver), as a single step does.
void BM_ComputerClockCyclesTicked(benchmark::State& state) {
    CComputer computer;
    const std::uint64_t delivered = computer.sim.GetDeliveredCount();
    for (auto _ : state) {
        const int until = computer.sim.GetTime() + kCyclesPerRound * computer.period;
        while (computer.sim.GetTime() < until && computer.sim.GetPendingCount() > 0) {
            computer.sim.Advance();
            computer.sim.Deliver();
        }
    }
    ReportCycles(state, computer, delivered);
}
BENCHMARK(BM_ComputerClockCyclesTicked)->Unit(benchmark::kMillisecond);

// One timer message of the editor at the clock's fastest times (50 + 50, the least the clock's
// dialog takes): 37 time units one after the other, as the editor's pacer steps them. The
// editor keeps real time while a message takes less than its 37 ms.
void BM_ComputerTimerMessageFastestClock(benchmark::State& state) {
    CComputer computer(50, 50);
    const std::uint64_t delivered = computer.sim.GetDeliveredCount();
    for (auto _ : state) {
        for (int tick = 0; tick < 37; ++tick) {
            computer.sim.Advance();
            computer.sim.Deliver();
        }
    }
    state.counters["events_per_message"] =
        static_cast<double>(computer.sim.GetDeliveredCount() - delivered) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComputerTimerMessageFastestClock)->Unit(benchmark::kMicrosecond);

}  // namespace
