// Grading a class with tavsim as a teacher runs it: 1 000 submissions of the 4-bit adder
// against a 100-row table in groups with points, every report written, one process per core.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fileformat/textfile.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kRows = 100;
constexpr int kInputs = 9;
constexpr int kRowsPerGroup = 25;

const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// The adder's table: A0..A3, B0..B3 and Cin with bit 0 first, the carry and the sum.
std::string AdderTable() {
    std::string text =
        "# bauteile and or xor switch led display\n# hoechstens 40 bauteile\n"
        "A0 A1 A2 A3 B0 B1 B2 B3 Cin | Co Summe\n";
    for (int row = 0; row < kRows; ++row) {
        if (row % kRowsPerGroup == 0) {
            text += "# gruppe Teil " + std::to_string(row / kRowsPerGroup + 1) + "\n";
            // Rows 75 to 99 have group index 3: the last of the four groups is hidden and carries
            // 2 points, the first three 0,5 each. The decimal comma belongs to the table's text.
            text += row / kRowsPerGroup == 3 ? "# verborgen\n# punkte 2\n" : "# punkte 0,5\n";
        }
        // Spread over all 512 input words, so that every bit moves.
        const int word = (row * 37 + 11) % (1 << kInputs);
        // The factor 37 is odd, so it shares no divisor with 512 and the 100 rows get 100
        // different words. Row 13 gives 492: a = 12, b = 14 and cin = 1, so sum = 27, written as
        // carry 1 and sum 11.
        const int a = word & 15;
        const int b = (word >> 4) & 15;
        const int cin = (word >> 8) & 1;
        const int sum = a + b + cin;
        for (int bit = 0; bit < 4; ++bit) text += std::to_string((a >> bit) & 1) + " ";
        for (int bit = 0; bit < 4; ++bit) text += std::to_string((b >> bit) & 1) + " ";
        text += std::to_string(cin) + " | " + std::to_string(sum >> 4) + " " +
                std::to_string(sum & 15) + "\n";
    }
    return text;
}

// Runs args[0] as a child process and waits for it. Returns the exit code, or -1 when a signal
// ended the child, so only 0 means success. args[0] must be a path, as execv does not search PATH.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The per-file lines are the teacher's to read, not the benchmark's.
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(127);
        // Comes back only on failure. _exit then ends the child without flushing stdio buffers
        // copied from the parent or running its exit handlers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void GradeAClass(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarn_class_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "abgaben");
    std::string circuit;
    ReadTextFile((kExamples / "Addierer4Bit.tvx").string(), circuit);
    const std::string table = (dir / "Addierer.tvt").string();
    WriteTextFile(table, AdderTable());
    // hardware_concurrency may return 0 when the count is unknown, and at least one job is needed.
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> args = {QUARN_TAVSIM, "test", table};
    for (int i = 0; i < kFiles; ++i) {
        args.push_back((dir / "abgaben" / ("abgabe" + std::to_string(i) + ".tvx")).string());
        WriteTextFile(args.back(), circuit);
    }
    args.insert(args.end(), {"--jobs", std::to_string(jobs), "--similar", "--timeout", "60"});
    args.insert(
        args.end(),
        {"--gradescope", (dir / "gradescope").string(), "--json", (dir / "klasse.json").string(),
         "--junit", (dir / "klasse.xml").string(), "--report", (dir / "klasse.html").string()});
    // Only the child's run is timed: the folder, table and submissions are made once above, and
    // each iteration gets the same arguments and report paths.
    for (auto _ : state) {
        if (Run(args) != 0) {
            state.SkipWithError("tavsim test failed on the class");
            break;
        }
    }
    state.counters["jobs"] = jobs;
    // Read before remove_all deletes the report.
    state.counters["page_MB"] =
        static_cast<double>(std::filesystem::file_size(dir / "klasse.html")) / 1e6;
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// The grading happens in child processes, which the benchmark's own CPU time does not cover, so
// wall time is the measure.
BENCHMARK(GradeAClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
