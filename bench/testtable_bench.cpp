// Grading a class: 300 small circuits (the full adder) checked against one table, one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/circuitreader.h"
#include "fileformat/textfile.h"
#include "model/component.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"

namespace {

constexpr int kFiles = 300;

const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

std::string Read(const std::filesystem::path& path) {
    std::string text;
    ReadTextFile(path.string(), text);
    return text;
}

// One file as tavsim test handles it: read as the editor opens it, bound, every row run.
bool Grade(const CTestTable& table, const std::string& text) {
    CCircuitReader reader(text);
    // The order matters: the prologue comes before the root, and the links are resolved before the
    // runner binds the table to the circuit. A file whose prologue cannot be read counts as
    // failed.
    if (!reader.ReadPrologue()) {
        return false;
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    // The runner gets a plain pointer to the tree that root owns. Being declared later, it is
    // destroyed first.
    CTestRunner runner(table, root.get());
    bool passed = runner.GetErrors().empty();
    for (const CRowResult& result : runner.RunAll()) {
        // No early exit: rows run on after a failure or a binding error, so a failing circuit is
        // still worked through to the end.
        passed = passed && result.passed;
    }
    return passed;
}

void GradeFromDisk(benchmark::State& state) {
    // The table is parsed once and shared by all gradings; its parsing is not part of the measured
    // time.
    const CTestTableReader table(Read(kExamples / "Volladdierer.tvt"));
    const std::string circuit = Read(kExamples / "Volladdierer.tvx");
    // The process id keeps two benchmark runs at the same time from writing to and deleting each
    // other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarn_grading_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back((dir / ("Abgabe" + std::to_string(i) + ".tvx")).string());
        WriteTextFile(files.back(), circuit);
    }
    for (auto _ : state) {
        int passed = 0;
        for (const std::string& file : files) {
            std::string text;
            ReadTextFile(file, text);
            passed += Grade(table.GetTable(), text) ? 1 : 0;
        }
        // A circuit that fails to load would return early and make the run look fast, so each pass
        // must grade all 300 as passed.
        if (passed != kFiles) {
            state.SkipWithError("a file failed its table");
        }
    }
    std::filesystem::remove_all(dir);
    // Counts circuits, not passes, so the report shows circuits graded per second.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(GradeFromDisk)->Unit(benchmark::kMillisecond);

// The same without the disk: what reading, binding and running cost.
void GradeFromMemory(benchmark::State& state) {
    const CTestTableReader table(Read(kExamples / "Volladdierer.tvt"));
    const std::string circuit = Read(kExamples / "Volladdierer.tvx");
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i) {
            // Using the result keeps the compiler from dropping the call.
            benchmark::DoNotOptimize(Grade(table.GetTable(), circuit));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(GradeFromMemory)->Unit(benchmark::kMillisecond);

// A header of N distinct columns and one row: reading must grow linearly with N.
void ReadWideHeader(benchmark::State& state) {
    const auto columns = static_cast<int>(state.range(0));
    std::string header;
    std::string row;
    for (int i = 0; i < columns; ++i) {
        header += "E" + std::to_string(i) + " ";
        row += "0 ";
    }
    // Three columns give the header "E0 E1 E2 | S" and the row "0 0 0 | 1". The text is built
    // before the loop, so only the reading is timed.
    const std::string text = header + "| S\n" + row + "| 1\n";
    for (auto _ : state) {
        const CTestTableReader reader(text);
        benchmark::DoNotOptimize(reader.GetTable().m_inputs.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
// The sizes double, so linear reading doubles the time at each step and keeps bytes per second
// about level; quadratic reading would quadruple the time.
BENCHMARK(ReadWideHeader)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
