// Writing and reading a document of 100 000 components: gates, wires and nested ICs mixed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

// Live and peak heap bytes of the process, for the memory figure of the read.
namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = g_live += malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Free(void* p) {
    if (p != nullptr) {
        g_live -= malloc_usable_size(p);
        std::free(p);
    }
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}

namespace {

constexpr int BLOCKS = 1000;  // 100 components each

void Connect(CComponent* level, COutputPort* from, CInputPort* to) {
    const CPoint a = from->GetConnectionPoint();
    const CPoint b = to->GetConnectionPoint();
    auto* wire = new CWire(level, CComponentFrame(), "X");
    wire->AddSegment(a.x, a.y, b.x, b.y);
    level->AddChild(wire);
}

CComplexComponent* OpenIc(CComponent* parent, int x, int y) {
    auto* ic = new CComplexComponent(parent, CComponentFrame(x, y), "X");
    ic->m_pFrame->status = STATUS_VISIBLE;
    return ic;
}

template <class T, class... Args>
T* Add(CComponent* parent, Args&&... args) {
    T* child = new T(parent, std::forward<Args>(args)...);
    parent->AddChild(child);
    return child;
}

// Input pin, `middle`, output pin, two wires; packed into `ic` inside `parent`.
void PackAround(CComplexComponent* ic, CComponent* parent, CComponent* middle) {
    auto* in = Add<CIoDevice>(ic, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
    ic->AddChild(middle);
    auto* out = Add<CIoDevice>(ic, CComponentFrame(300, 0), "X", DEVICE_OUTPUT_PIN);
    Connect(ic, in->m_outputs[0], middle->m_inputs[0]);
    Connect(ic, middle->m_outputs[0], out->m_inputs[0]);
    RebuildConnections(ic);
    ic->Pack(parent);
    parent->AddChild(ic);
}

// Per block: a chain of 45 not gates joined by 44 wires, and an IC holding an IC (11).
std::unique_ptr<CComplexComponent> BigDocument() {
    auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    for (int b = 0; b < BLOCKS; ++b) {
        const int y = b * 100;
        CGate* previous = nullptr;
        for (int i = 0; i < 45; ++i) {
            CGate* gate = Add<CGate>(root.get(), CComponentFrame(i * 80, y), "X", GATE_NOT);
            if (previous != nullptr) {
                Connect(root.get(), previous->m_outputs[0], gate->m_inputs[0]);
            }
            previous = gate;
        }
        CComplexComponent* outer = OpenIc(root.get(), 4000, y);
        CComplexComponent* inner = OpenIc(outer, 100, 0);
        PackAround(inner, outer, new CGate(inner, CComponentFrame(100, 0), "X", GATE_NOT));
        outer->RemoveChild(inner);
        PackAround(outer, root.get(), inner);
    }
    RebuildConnections(root.get());
    return root;
}

std::size_t CountComponents(const CComponent* c) {
    std::size_t n = 0;
    for (const CComponent* child : c->m_children) {
        n += 1 + CountComponents(child);
    }
    return n;
}

const std::string& BigText() {
    static const std::string text = DocumentToXml(BigDocument().get());
    return text;
}

void BM_Write100k(benchmark::State& state) {
    auto root = BigDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = DocumentToXml(root.get());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["components"] = static_cast<double>(CountComponents(root.get()));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Write100k)->Unit(benchmark::kMillisecond);

// The whole save as tavsim and the editor do it: the text, its CR LF form and the file on disk
// (replacing the one the previous round wrote).
void BM_SaveFile100k(benchmark::State& state) {
    auto root = BigDocument();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quarn-bench-save100k.tvx";
    for (auto _ : state) {
        if (!WriteTextFile(path.string(), DocumentToXml(root.get()))) {
            state.SkipWithError("the file cannot be written");
            break;
        }
    }
    std::error_code error;
    std::filesystem::remove(path, error);
}
BENCHMARK(BM_SaveFile100k)->Unit(benchmark::kMillisecond);

void BM_ReadWithLinks100k(benchmark::State& state) {
    const std::string& text = BigText();
    for (auto _ : state) {
        CCircuitReader reader(text);
        reader.ReadPrologue();
        std::unique_ptr<CComponent> root = reader.ReadRoot();
        reader.ResolveLinks();
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadWithLinks100k)->Unit(benchmark::kMillisecond);

// Peak heap growth while a file's text is read, against the final tree's size (the text
// counted in the peak, as the document holds it while reading).
void BM_ReadPeakMemory100k(benchmark::State& state) {
    const std::string source = BigText();
    double ratio = 0;
    double treeMb = 0;
    for (auto _ : state) {
        const std::size_t baseline = g_live;
        g_peak = baseline;
        std::string text = source;
        std::unique_ptr<CComponent> root;
        {
            CCircuitReader reader(std::move(text));
            reader.ReadPrologue();
            root = reader.ReadRoot();
            reader.ResolveLinks();
        }
        const std::size_t tree = g_live - baseline;
        ratio = static_cast<double>(g_peak - baseline) / static_cast<double>(tree);
        treeMb = static_cast<double>(tree) / 1e6;
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["tree_MB"] = treeMb;
    state.counters["peak_per_tree"] = ratio;
}
BENCHMARK(BM_ReadPeakMemory100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A document holding one wire of `segments` segments in a staircase, every corner a node
// shared by two segments.
std::string LongWireText(int segments) {
    auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    auto* wire = new CWire(root.get(), CComponentFrame(), "X");
    int x = 0;
    int y = 0;
    for (int i = 0; i < segments; ++i) {
        const int nx = i % 2 == 0 ? x + 20 : x;
        const int ny = i % 2 == 0 ? y : y + 10;
        wire->AddSegment(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    root->AddChild(wire);
    return DocumentToXml(root.get());
}

// Reading as a program does: the text handed over, not copied; the copy is made untimed.
void ReadHandedOver(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = text;
        state.ResumeTiming();
        CReadCircuitResult read = ReadCircuit(std::move(copy));
        benchmark::DoNotOptimize(read.root.get());
        state.PauseTiming();
        read.root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ReadLongWire(benchmark::State& state) {
    ReadHandedOver(state, LongWireText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadLongWire)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 100 000 two-input gates in rows, each input driven through a wire of its own from an
// output of the row before: every net a wire, as a netlist becomes a document.
const std::string& GateNetlistText() {
    static const std::string text = [] {
        constexpr int ROWS = 250;
        constexpr int COLUMNS = 400;
        auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
        std::vector<CGate*> previous;
        for (int r = 0; r < ROWS; ++r) {
            std::vector<CGate*> row;
            for (int c = 0; c < COLUMNS; ++c) {
                const int kinds[] = {GATE_AND, GATE_OR, GATE_XOR};
                CGate* gate = Add<CGate>(root.get(), CComponentFrame(c * 120, r * 80), "X",
                                         kinds[(r + c) % 3]);
                if (!previous.empty()) {
                    Connect(root.get(), previous[c]->m_outputs[0], gate->m_inputs[0]);
                    Connect(root.get(), previous[(c + 1) % COLUMNS]->m_outputs[0],
                            gate->m_inputs[1]);
                }
                row.push_back(gate);
            }
            previous = std::move(row);
        }
        RebuildConnections(root.get());
        return DocumentToXml(root.get());
    }();
    return text;
}

// With QUARN_NETLIST_FILE set, the text is also written there (LF line ends, as read), so that
// `tavsim check` can be measured on the same file.
void BM_ReadGateNetlist100k(benchmark::State& state) {
    const std::string& text = GateNetlistText();
    if (const char* path = std::getenv("QUARN_NETLIST_FILE")) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ReadHandedOver(state, text);
}
BENCHMARK(BM_ReadGateNetlist100k)->Unit(benchmark::kMillisecond);

}  // namespace
