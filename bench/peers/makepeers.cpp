// quarn_makepeers DIR [GATES]...: writes the workloads of the peer benchmark at each size
// (default 10 000 and 100 000 gates) into DIR: NAME.tvx as the editor saves it, NAME.v for
// Icarus Verilog, NAME.expected with the outputs both must compute, and workloads.txt with one
// line per workload: name, gates, half period, settling time, cycles, tavsim steps.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/peers/peerdocument.h"
#include "bench/peers/peerverilog.h"
#include "bench/peers/peerworkload.h"
#include "fileformat/textfile.h"

namespace {

// The one check at the end covers a failed open too, since inserting into a failed stream does
// nothing. Binary mode keeps the newlines as they are on every platform.
bool Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

const char kUsage[] = "Aufruf: quarn_makepeers VERZEICHNIS [GATTER]...\n";

// Every argument is checked before anything is written: a mistyped option must never become
// the name of a folder filled with circuits.
int UsageError(const std::string& message) {
    std::cerr << "quarn_makepeers: " << message << "\n" << kUsage;
    // 64 tells a wrong command line apart from the 1 that main returns when writing fails.
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument; in a later place it is refused as an unknown
    // option.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage
                  << "Schreibt die Schaltungen des Vergleichs mit anderen Simulatoren nach\n"
                     "VERZEICHNIS, je Größe (Vorgabe 10000 und 100000 Gatter) als .tvx, als\n"
                     "Verilog-Netzliste und mit den erwarteten Ausgängen.\n";
        return 0;
    }
    if (args.empty()) {
        return UsageError("Kein Verzeichnis angegeben.");
    }
    std::vector<int> sizes;
    // Starts at 0 so that the folder name is checked for a leading dash as well; only the later
    // arguments are sizes.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.empty() && arg[0] == '-') {
            return UsageError("Unbekannte Option " + arg + ".");
        }
        if (i == 0) {
            continue;
        }
        // The order matters: std::stoi runs only on one to nine digits, so it cannot throw, and
        // the largest value, 999999999, fits an int. Both 0 and 000 are refused, while 007 gives
        // 7.
        if (arg.empty() || arg.size() > 9 ||
            arg.find_first_not_of("0123456789") != std::string::npos || std::stoi(arg) == 0) {
            return UsageError("GATTER erwartet eine Zahl ab 1, nicht " + arg + ".");
        }
        sizes.push_back(std::stoi(arg));
    }
    const std::filesystem::path dir = args[0];
    if (sizes.empty()) {
        sizes = {10000, 100000};
    }
    try {
        std::filesystem::create_directories(dir);
        // Collected in memory and written last, so a run that fails midway writes no new
        // workloads.txt.
        std::string manifest;
        for (const int size : sizes) {
            for (const EPeerKind kind : CPeerWorkload::Kinds()) {
                const CPeerWorkload workload(kind, size);
                const std::string name = workload.Name();
                // The same count becomes the default of the Verilog testbench and goes into the
                // manifest, together with the steps derived from it, so the two stay in agreement.
                const int cycles = workload.DefaultCycles();
                std::string expected;
                for (const auto& [output, level] : workload.Expected(0)) {
                    expected += output + " " + std::to_string(level) + "\n";
                }
                // The constructor throws when the drawn wiring differs from the netlist; the
                // handler below turns that into exit code 1 before any file of this workload is
                // written.
                const CPeerDocument document(workload.Netlist(), workload.HalfPeriod());
                // Stops at the first file that fails; files already written stay.
                if (!WriteTextFile((dir / (name + ".tvx")).string(), document.ToXml()) ||
                    !Write(dir / (name + ".v"), PeerVerilog(workload, cycles)) ||
                    !Write(dir / (name + ".expected"), expected)) {
                    std::cerr << "quarn_makepeers: " << dir.string()
                              << " kann nicht beschrieben werden.\n";
                    return 1;
                }
                manifest += name + " " + std::to_string(workload.GateCount()) + " " +
                            std::to_string(workload.HalfPeriod()) + " " +
                            std::to_string(workload.Settle()) + " " + std::to_string(cycles) + " " +
                            std::to_string(workload.Ticks(cycles)) + "\n";
            }
        }
        if (!Write(dir / "workloads.txt", manifest)) {
            std::cerr << "quarn_makepeers: " << dir.string() << " kann nicht beschrieben werden.\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "quarn_makepeers: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
