#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "document/editaction.h"
#include "document/edithistory.h"

namespace {

constexpr int ACTIONS = 100000;

std::unique_ptr<CComplexComponent> Level(int components) {
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    level->m_children.reserve(components);
    for (int i = 0; i < components; ++i) {
        level->m_children.push_back(
            new CGate(level.get(), CComponentFrame(10 * (i % 1000), 10 * (i / 1000)), "X", i % 6));
    }
    return level;
}

std::unique_ptr<CComplexComponent> Group(const std::vector<CComponent*>& members) {
    auto group = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Selection");
    group->m_bSharedChildren = true;
    group->m_children = members;
    return group;
}

// Per-action time in the report.
void PerAction(benchmark::State& state, int actions) {
    state.counters["per_action"] = benchmark::Counter(
        static_cast<double>(actions),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Records ACTIONS actions, the i-th made by make(i), then undoes and redoes every one.
template <class Make>
void RecordUndoRedo(CEditHistory& history, Make make) {
    for (int i = 0; i < ACTIONS; ++i) {
        history.Record(make(i));
    }
    for (int i = 0; i < ACTIONS; ++i) {
        history.Undo();
    }
    for (int i = 0; i < ACTIONS; ++i) {
        history.Redo();
    }
}

// Select all and delete on a level of n components, k = n.
void BM_DeleteAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto level = Level(n);
    CEditHistory history(level.get());
    for (auto _ : state) {
        history.Record(CEditAction::DeleteGroup(Group(level->m_children).get()));
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteAll)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto level = Level(n);
    CEditHistory history(level.get());
    for (auto _ : state) {
        state.PauseTiming();
        history.Record(CEditAction::DeleteGroup(Group(level->m_children).get()));
        state.ResumeTiming();
        history.Undo();
    }
}
BENCHMARK(BM_UndoDeleteAll)->Arg(100000)->Unit(benchmark::kMillisecond);

// A group of k out of n: deleting it, undoing, redoing. Linear in n + k.
void BM_DeleteUndoRedoGroup(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    auto level = Level(n);
    std::vector<CComponent*> members;
    for (int i = 0; i < k; ++i) {
        members.push_back(level->m_children[static_cast<std::size_t>(i) * n / k]);
    }
    CEditHistory history(level.get());
    for (auto _ : state) {
        history.Record(CEditAction::DeleteGroup(Group(members).get()));
        history.Undo();
        history.Redo();
        history.Undo();
    }
}
BENCHMARK(BM_DeleteUndoRedoGroup)
    ->Args({100000, 1000})
    ->Args({100000, 100000})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond);

// Pasting k new components onto a level of n, and undoing it; making the k components is
// not counted, destroying the previous undone paste is.
void BM_PasteAndUndo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    auto level = Level(n);
    CEditHistory history(level.get());
    for (auto _ : state) {
        state.PauseTiming();
        auto pasted = Level(k);
        state.ResumeTiming();
        history.Record(CEditAction::PasteGroup(pasted.get()));
        history.Undo();
    }
}
BENCHMARK(BM_PasteAndUndo)
    ->Args({100000, 1000})
    ->Args({100000, 100000})
    ->Unit(benchmark::kMillisecond);

// 100 000 inserts recorded, undone and redone; the inserts' own work is making a gate.
void BM_InsertsRecordUndoRedo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = Level(0);
        level->m_children.reserve(ACTIONS);
        auto history = std::make_unique<CEditHistory>(level.get());
        state.ResumeTiming();
        RecordUndoRedo(*history, [](int i) {
            return CEditAction::InsertGate(GATE_AND, {10 * (i % 1000), 10 * (i / 1000)});
        });
        state.PauseTiming();
        history.reset();
        level.reset();
        state.ResumeTiming();
    }
    PerAction(state, 3 * ACTIONS);
}
BENCHMARK(BM_InsertsRecordUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 000 deletes of the last component of a level of 100 000, undone and redone.
void BM_DeletesRecordUndoRedo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = Level(ACTIONS);
        auto history = std::make_unique<CEditHistory>(level.get());
        const std::vector<CComponent*> order = level->m_children;
        state.ResumeTiming();
        RecordUndoRedo(*history,
                       [&order](int i) { return CEditAction::Delete(order[ACTIONS - 1 - i]); });
        state.PauseTiming();
        history.reset();
        level.reset();
        state.ResumeTiming();
    }
    PerAction(state, 3 * ACTIONS);
}
BENCHMARK(BM_DeletesRecordUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 000 moves of a 1 000-component group: the move itself (Offset on the screen, before
// recording) is not counted; undo and redo each offset the group once.
void BM_MovesRecordUndoRedo(benchmark::State& state) {
    auto level = Level(1000);
    auto selection = Group(level->m_children);
    for (auto _ : state) {
        state.PauseTiming();
        auto history = std::make_unique<CEditHistory>(level.get());
        state.ResumeTiming();
        RecordUndoRedo(*history, [&selection](int) {
            return CEditAction::MoveGroup(selection.get(), -10, 0);
        });
        state.PauseTiming();
        history.reset();
        state.ResumeTiming();
    }
    PerAction(state, 3 * ACTIONS);
}
BENCHMARK(BM_MovesRecordUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(1);

// The work of one move's undo or redo alone: offsetting the 1 000 components.
void BM_OffsetGroupOf1000(benchmark::State& state) {
    auto level = Level(1000);
    auto selection = Group(level->m_children);
    for (auto _ : state) {
        selection->Offset(10, 0);
    }
}
BENCHMARK(BM_OffsetGroupOf1000)->Unit(benchmark::kMicrosecond);

// Reset of a history holding 100 000 parked components (undone inserts).
void BM_ResetWithParked(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = Level(0);
        CEditHistory history(level.get());
        for (int i = 0; i < ACTIONS; ++i) {
            history.Record(CEditAction::InsertGate(GATE_OR, {0, 0}));
        }
        for (int i = 0; i < ACTIONS; ++i) {
            history.Undo();
        }
        state.ResumeTiming();
        history.Reset(level.get());
    }
}
BENCHMARK(BM_ResetWithParked)->Unit(benchmark::kMillisecond)->Iterations(5);

// What destroying the components alone costs, for comparison with the reset.
void BM_DestroyGatesAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto level = Level(ACTIONS);
        state.ResumeTiming();
        level.reset();
    }
}
BENCHMARK(BM_DestroyGatesAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
