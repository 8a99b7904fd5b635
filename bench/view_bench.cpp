#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "bench/peers/peerdocument.h"
#include "bench/peers/peerworkload.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "draw/offscreendc.h"
#include "editor/levelindex.h"
#include "editor/qt/offscreenimage.h"
#include "editor/qt/painterdc.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/tavexview.h"
#include "editor/viewpainter.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "view_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

// A level of `count` components, gates and switches alternating, `columns` to a row at the
// given pitch, so that a window-sized area holds all of them or only a few.
void FillLevel(CComplexComponent* level, int count, int columns, int pitchX, int pitchY) {
    for (int i = 0; i < count; ++i) {
        CComponentFrame frame((i % columns) * pitchX, (i / columns) * pitchY);
        CComponent* c =
            i % 4 == 3 ? static_cast<CComponent*>(new CIoDevice(level, frame, "X", DEVICE_SWITCH))
                       : new CGate(level, frame, "X", i % 3);
        level->AddChild(c);
    }
    RebuildConnections(level);
}

std::unique_ptr<CComplexComponent> MakeLevel(int count, int columns, int pitchX, int pitchY) {
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
    FillLevel(level.get(), count, columns, pitchX, pitchY);
    return level;
}

// Paints `area` of the level through the off-screen image onto a target image, as the
// view widget does in a paint event; the view keeps its level index between paints.
void PaintArea(benchmark::State& state, CComplexComponent* level, const CRect& area) {
    EnsureApp();
    QImage screen(area.Width(), area.Height(), QImage::Format_RGB32);
    CLevelIndex index(CViewPainter::CULL_MARGIN);
    for (auto _ : state) {
        QPainter painter(&screen);
        CPainterDC target(painter);
        target.SetWindowOrg({area.left, area.top});
        COffscreenImage surface(painter);
        {
            COffscreenDC dc(&target, &surface);
            CViewPainter::Paint(&dc, level, nullptr, true, {}, &index);
        }
        benchmark::DoNotOptimize(screen.constBits());
    }
}

// 10 000 components, every one inside a 1600 x 1000 window.
void BM_PaintWholeLevel10k(benchmark::State& state) {
    auto level = MakeLevel(10000, 100, 16, 10);
    PaintArea(state, level.get(), {0, 0, 1600, 1000});
}
BENCHMARK(BM_PaintWholeLevel10k)->Unit(benchmark::kMillisecond);

// 100 000 components spread wide; only a small area is repainted.
void BM_PaintSmallArea100k(benchmark::State& state) {
    auto level = MakeLevel(100000, 316, 60, 60);
    PaintArea(state, level.get(), {3000, 3000, 3200, 3150});
}
BENCHMARK(BM_PaintSmallArea100k)->Unit(benchmark::kMillisecond);

// The editor's view over a given level in a window of the given size, painted as the view
// widget paints: through the level index, at the view's origin and zoom.
class ViewOnLevel {
public:
    ViewOnLevel(int count, int columns, int pitchX, int pitchY, int width, int height)
        : doc(&store), window(&doc), screen(width, height, QImage::Format_RGB32) {
        EnsureApp();
        window.clientRect = {0, 0, width, height};
        FillLevel(doc.GetCurrentLevel(), count, columns, pitchX, pitchY);
        view = std::make_unique<CTavexView>(&window);
        view->OnInitialUpdate();
    }
    void Paint() {
        QPainter painter(&screen);
        CTavexViewWidget::Paint(painter, *view);
        benchmark::DoNotOptimize(screen.constBits());
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window;
    QImage screen;
    std::unique_ptr<CTavexView> view;
};

// 10 000 components, all of them in a 1000 x 700 window at 25 %.
void BM_PaintZoom25Whole10k(benchmark::State& state) {
    ViewOnLevel shown(10000, 100, 40, 28, 1000, 700);
    shown.view->SetZoom(25, {0, 0});
    for (auto _ : state) shown.Paint();
}
BENCHMARK(BM_PaintZoom25Whole10k)->Unit(benchmark::kMillisecond);

// One wheel notch on a level of 100 000 components: the scroll, the scroll bars' area
// and the repaint of the whole 1000 x 700 window.
void BM_WheelStepRepaint100k(benchmark::State& state) {
    ViewOnLevel shown(100000, 316, 60, 60, 1000, 700);
    shown.view->ScrollTo({3000, 3000});
    shown.Paint();
    int direction = -WHEEL_DELTA;
    for (auto _ : state) {
        shown.view->OnMouseWheel(0, direction, {500, 350});
        direction = -direction;
        benchmark::DoNotOptimize(shown.view->GetScrollArea());
        shown.Paint();
    }
}
BENCHMARK(BM_WheelStepRepaint100k)->Unit(benchmark::kMillisecond);

// What the first paint after an edit pays on top: building the index of 100 000 children.
void BM_BuildLevelIndex100k(benchmark::State& state) {
    auto level = MakeLevel(100000, 316, 60, 60);
    CLevelIndex index(CViewPainter::CULL_MARGIN);
    for (auto _ : state) {
        index.Invalidate();
        benchmark::DoNotOptimize(index.Query(level.get(), {3000, 3000, 3200, 3150}).size());
    }
}
BENCHMARK(BM_BuildLevelIndex100k)->Unit(benchmark::kMillisecond);

// `rows` rows of 100 NOT gates, each driving the next directly, every row fed from one clock
// (its half period `halfPeriod`, 0 for the clock's own) through one wire; the view's timer
// message runs 37 ticks of it, on the simulation image or on the objects alone.
class ClockedChains {
public:
    explicit ClockedChains(int rows, bool image = true, int halfPeriod = 0)
        : doc(&store), window(&doc), view(&window) {
        CComplexComponent* level = doc.GetCurrentLevel();
        CGate probe(nullptr, CComponentFrame(0, 0), "X", GATE_NOT);
        const CPoint in = probe.m_inputs[0]->GetConnectionPoint();
        const CPoint out = probe.m_outputs[0]->GetConnectionPoint();
        const int rowPitch = probe.GetSize().cy + 30;

        auto* clock = new CIoDevice(level, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
        if (halfPeriod > 0) {
            clock->m_nLowTime = halfPeriod;
            clock->m_nHighTime = halfPeriod;
        }
        level->AddChild(clock);
        const CPoint clockOut = clock->m_outputs[0]->GetConnectionPoint();
        auto* feed = new CWire(level, CComponentFrame(0, 0), "X");
        level->AddChild(feed);
        const int feedX = clockOut.x + 20;
        feed->AddSegment(clockOut.x, clockOut.y, feedX, clockOut.y);

        CPoint previousRowStart{feedX, clockOut.y};
        for (int row = 0; row < rows; ++row) {
            // The gate's input lands 20 right of the feed line.
            CPoint at{feedX + 20 - in.x, clockOut.y + 40 + row * rowPitch - in.y};
            CPoint rowStart{feedX, at.y + in.y};
            feed->AddSegment(previousRowStart.x, previousRowStart.y, rowStart.x, rowStart.y);
            feed->AddSegment(rowStart.x, rowStart.y, at.x + in.x, at.y + in.y);
            previousRowStart = rowStart;
            for (int i = 0; i < 100; ++i) {
                level->AddChild(new CGate(level, CComponentFrame(at.x, at.y), "X", GATE_NOT));
                at.x += out.x - in.x;
            }
        }
        RebuildConnections(level);
        view.GetPacer().SetImageUsed(image);
        view.OnCommand(ID_SIMULATE);
        // Past the start-up wave, into the clock's steady rhythm.
        for (int i = 0; i < 100; ++i) view.OnTimer(SIM_TIMER_ID);
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window;
    CTavexView view;
};

void BM_TimerMessage10kGates(benchmark::State& state) {
    ClockedChains chains(100);
    for (auto _ : state) chains.view.OnTimer(SIM_TIMER_ID);
    state.counters["pending"] = static_cast<double>(chains.view.GetSimulator()->GetPendingCount());
}
BENCHMARK(BM_TimerMessage10kGates)->Unit(benchmark::kMillisecond);

// 1 000 chains: the first argument 1 on the image, 0 on the objects alone; the second the
// clock's half period (0: its own, 200), 10 for a busy circuit.
void BM_TimerMessage100kGates(benchmark::State& state) {
    ClockedChains chains(1000, state.range(0) != 0, static_cast<int>(state.range(1)));
    const std::uint64_t before = chains.view.GetSimulator()->GetDeliveredCount();
    for (auto _ : state) chains.view.OnTimer(SIM_TIMER_ID);
    state.counters["pending"] = static_cast<double>(chains.view.GetSimulator()->GetPendingCount());
    state.counters["events"] = benchmark::Counter(
        static_cast<double>(chains.view.GetSimulator()->GetDeliveredCount() - before),
        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimerMessage100kGates)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond);

// An edit in the middle of the simulation of 1 000 chains (the rebuild of the connections,
// and with the image its release and the new one) and the timer message after it.
void BM_EditThenTimerMessage100kGates(benchmark::State& state) {
    ClockedChains chains(1000, state.range(0) != 0);
    for (auto _ : state) {
        chains.doc.Change(CHANGE_STRUCTURE, {});
        chains.view.OnTimer(SIM_TIMER_ID);
    }
}
BENCHMARK(BM_EditThenTimerMessage100kGates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening a file in the editor and showing it: the peer benchmark's 100 000-gate workloads
// (every net a wire) read from disk into a fresh document, the view set up on it and its
// 1000 x 700 window painted. The old document's teardown is not timed.
void BM_OpenAndShow100k(benchmark::State& state) {
    EnsureApp();
    const auto kind = static_cast<EPeerKind>(state.range(0));
    const CPeerWorkload workload(kind, 100000);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quarn-open-" + workload.Name() + ".tvx");
    {
        const CPeerDocument document(workload.Netlist(), workload.HalfPeriod());
        if (!WriteTextFile(path.string(), document.ToXml())) {
            state.SkipWithError("the workload cannot be written");
            return;
        }
    }
    state.SetLabel(workload.Name());
    QImage screen(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        CMemorySettingsStore store;
        auto doc = std::make_unique<CTavexDoc>(&store);
        FakeViewWindow window(doc.get());
        window.clientRect = {0, 0, 1000, 700};
        if (!doc->OnOpenDocument(path)) {
            state.SkipWithError("the workload cannot be read");
            break;
        }
        auto view = std::make_unique<CTavexView>(&window);
        view->OnInitialUpdate();
        {
            QPainter painter(&screen);
            CTavexViewWidget::Paint(painter, *view);
        }
        benchmark::DoNotOptimize(screen.constBits());
        state.PauseTiming();
        view.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenAndShow100k)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
