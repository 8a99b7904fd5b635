// Minimisation of random functions at the sizes the analysis promises, and the analysis
// window's answer to a click at six inputs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <random>

#include "analysis/logicfunction.h"
#include "analysis/minimizer.h"
#include "editor/qt/analysiswnd.h"

namespace {

// Each minterm 1 with `ones`, don't-care with `any`, else 0; the same function every run.
std::vector<char> RandomFunction(int inputs, double ones, double any, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    std::vector<char> values(std::size_t{1} << inputs);
    for (char& v : values) {
        const double p = pick(random);
        v = p < ones ? VALUE_HIGH : p < ones + any ? VALUE_ANY : VALUE_LOW;
    }
    return values;
}

// range(0): inputs; range(1): per cent of ones; don't-cares are a tenth.
void BM_Minimize(benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0));
    const std::vector<char> values =
        RandomFunction(inputs, static_cast<double>(state.range(1)) / 100.0, 0.1, 23);
    bool heuristic = false;
    std::size_t terms = 0;
    for (auto _ : state) {
        const CMinimalForm form = CMinimizer::Minimize(inputs, values, EForm::Disjunctive);
        heuristic = form.heuristic;
        terms = form.terms.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
    state.counters["heuristic"] = heuristic ? 1 : 0;
}
BENCHMARK(BM_Minimize)
    ->Args({10, 20})
    ->Args({10, 40})
    ->Args({12, 10})
    ->Args({12, 20})
    ->Args({12, 40})
    ->Args({20, 10})
    ->Args({20, 40})
    ->Unit(benchmark::kMillisecond);

// The product of sums of the same functions: the zeros (70 and 50 % of the table at 20 and 40 %
// ones) are the terms' rows.
void BM_MinimizeProductOfSums(benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0));
    const std::vector<char> values =
        RandomFunction(inputs, static_cast<double>(state.range(1)) / 100.0, 0.1, 23);
    bool heuristic = false;
    std::size_t terms = 0;
    for (auto _ : state) {
        const CMinimalForm form = CMinimizer::Minimize(inputs, values, EForm::Conjunctive);
        heuristic = form.heuristic;
        terms = form.terms.size();
        benchmark::DoNotOptimize(terms);
    }
    state.counters["terms"] = static_cast<double>(terms);
    state.counters["heuristic"] = heuristic ? 1 : 0;
}
BENCHMARK(BM_MinimizeProductOfSums)
    ->Args({10, 20})
    ->Args({10, 40})
    ->Args({12, 20})
    ->Unit(benchmark::kMillisecond);

// How often the exact range gives up: seeds 1 to range(2) of the same kind of function, each
// minimised once per iteration; `heuristic` counts those not proved smallest, `slowest` is the
// longest of them in milliseconds.
void BM_MinimizeSeeds(benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0));
    const double ones = static_cast<double>(state.range(1)) / 100.0;
    const auto seeds = static_cast<unsigned>(state.range(2));
    std::size_t heuristic = 0;
    double slowest = 0;
    for (auto _ : state) {
        heuristic = 0;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            const std::vector<char> values = RandomFunction(inputs, ones, 0.1, seed);
            const auto start = std::chrono::steady_clock::now();
            const CMinimalForm form = CMinimizer::Minimize(inputs, values, EForm::Disjunctive);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
            heuristic += form.heuristic;
        }
    }
    state.counters["heuristic"] = static_cast<double>(heuristic);
    state.counters["slowest"] = slowest;
}
BENCHMARK(BM_MinimizeSeeds)
    ->Args({10, 40, 20})
    ->Args({12, 20, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A click on a KV cell: the table, the forms, the diagram and the steps made again.
void BM_AnalysisWindowClick(benchmark::State& state) {
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "analysis-bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    CLogicFunction function;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        function.m_inputs.push_back(name);
    }
    for (unsigned o = 0; o < 3; ++o) {
        function.m_outputs.push_back("Y" + std::to_string(o));
        function.m_values.push_back(RandomFunction(6, 0.4, 0.1, 100 + o));
    }
    CAnalysisWnd window(nullptr, {});
    window.SetFunction(function);
    window.show();
    std::uint32_t cell = 0;
    for (auto _ : state) {
        window.CycleCell(0, cell);
        cell = (cell + 7) % 64;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AnalysisWindowClick)->Unit(benchmark::kMillisecond);

}  // namespace
