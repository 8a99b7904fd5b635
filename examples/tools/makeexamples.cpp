// quarn_makeexamples DIR: writes every example circuit and example IC into DIR, as the editor
// writes documents and IC files (CR LF on disk).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "examples/tools/examplecircuits.h"
#include "fileformat/textfile.h"

namespace {

const char kUsage[] = "Aufruf: quarn_makeexamples VERZEICHNIS\n";

int UsageError(const std::string& message) {
    std::cerr << "quarn_makeexamples: " << message << "\n" << kUsage;
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout << kUsage
                  << "Schreibt jede Beispielschaltung und jedes Beispiel-IC nach VERZEICHNIS,\n"
                     "wie der Editor sie speichert.\n";
        return 0;
    }
    // Checked before anything is written: an option is never taken for the folder.
    if (argc != 2) {
        return UsageError(argc < 2 ? "Kein Verzeichnis angegeben." : "Zu viele Argumente.");
    }
    if (first.empty() || first[0] == '-') {
        return UsageError("Unbekannte Option " + first + ".");
    }
    try {
        for (const CExampleFile& file : BuildExampleFiles()) {
            const std::filesystem::path path = std::filesystem::path(first) / file.name;
            if (!WriteTextFile(path.string(), file.text)) {
                std::cerr << "quarn_makeexamples: " << path.string()
                          << " kann nicht geschrieben werden.\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "quarn_makeexamples: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
