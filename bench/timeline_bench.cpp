// The timing diagram's costs: recording every step of a busy simulation (with the checkpoints
// for going back), painting 50 rows over 10 000 ticks, and stepping back one tick.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "bench/clockedchain.h"
#include "editor/qt/painterdc.h"
#include "timeline/simrewind.h"
#include "timeline/wavediagram.h"
#include "timeline/wavetimeline.h"

namespace {

constexpr int kProbes = 50;

// A clocked chain of `gates` not gates with the clock and 49 gates spread over it probed;
// `compiled` runs it on a simulation image, as the editor does.
struct CRecordedChain {
    CRecordedChain(int gates, bool compiled) : chain(gates, false, 100, compiled) {
        const auto& children = chain.level->m_children;
        for (int i = 0; i < kProbes; ++i) {
            timeline.Add(children[i * (children.size() - 1) / (kProbes - 1)], 0);
        }
        rewind.Start(chain.level.get(), chain.sim);
    }
    void Step() {
        chain.Step();
        timeline.Sample(chain.sim.GetTime());
        rewind.AfterStep(chain.sim);
    }

    CClockedChain chain;
    CWaveTimeline timeline;
    CSimRewind rewind;
};

// Against BM_ClockedChainPinToPin of the simulator benchmarks: the same steps, recorded.
void BM_RecordedClockedChain(benchmark::State& state) {
    CRecordedChain recorded(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 1000; ++i) recorded.Step();
    const std::uint64_t before = recorded.chain.sim.GetDeliveredCount();
    for (auto _ : state) recorded.Step();
    const double events = static_cast<double>(recorded.chain.sim.GetDeliveredCount() - before);
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
}
// The second argument 1 on the image, 0 on the objects.
BENCHMARK(BM_RecordedClockedChain)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_PlainClockedChain(benchmark::State& state) {
    CClockedChain chain(static_cast<int>(state.range(0)), false, 100, state.range(1) != 0);
    for (int i = 0; i < 1000; ++i) chain.Step();
    const std::uint64_t before = chain.sim.GetDeliveredCount();
    for (auto _ : state) chain.Step();
    const double events = static_cast<double>(chain.sim.GetDeliveredCount() - before);
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainClockedChain)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// 50 rows, each changing every few ticks, painted whole over 10 000 ticks at 0.12 px a tick.
void BM_PaintFiftyRowsOverTenThousandTicks(benchmark::State& state) {
    int argc = 1;
    char name[] = "timeline_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    CComplexComponent level(nullptr, CComponentFrame(), "Schaltung");
    std::vector<CIoDevice*> switches;
    CWaveTimeline timeline;
    for (int i = 0; i < kProbes; ++i) {
        auto* device = new CIoDevice(&level, CComponentFrame(), "#" + std::to_string(i),
                                     i % 5 == 0 ? DEVICE_NUMBER_DISPLAY : DEVICE_LED);
        level.AddChild(device);
        switches.push_back(device);
        timeline.Add(device, 0);
    }
    std::mt19937 random(1);
    for (int t = 1; t <= 10000; ++t) {
        for (CIoDevice* device : switches) {
            if (random() % 8 == 0)
                device->m_nState = static_cast<int>(random() % 4);
        }
        timeline.Sample(t);
    }
    CWaveView view;
    view.plotWidth = 1200;
    view.pixelsPerTick = 1200.0 / 10000;
    view.cursorTime = 5000;
    const CSize size = CWaveDiagram::GetSize(timeline, view);
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        CPainterDC dc(painter);
        CWaveDiagram::Draw(&dc, timeline, view);
    }
    state.counters["changes"] = static_cast<double>(timeline.GetRecording().GetChangeCount());
}
BENCHMARK(BM_PaintFiftyRowsOverTenThousandTicks)->Unit(benchmark::kMillisecond);

// Going one tick back from the present, over and over, on a busy 10 000-gate circuit.
void BM_StepBackOneTick(benchmark::State& state) {
    CRecordedChain recorded(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 5000; ++i) recorded.Step();
    const int present = recorded.chain.sim.GetTime();
    int back = 1;
    for (auto _ : state) {
        recorded.rewind.ShowTime(recorded.chain.sim, present - back);
        back = back % 400 + 1;
    }
    recorded.rewind.ReturnToPresent(recorded.chain.sim);
    state.counters["checkpoints"] = static_cast<double>(recorded.rewind.GetCheckpointCount());
}
BENCHMARK(BM_StepBackOneTick)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
