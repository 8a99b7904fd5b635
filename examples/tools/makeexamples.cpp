// quarn_makeexamples DIR: writes every example circuit and example IC into DIR, as the editor
// writes documents and IC files (CR LF on disk).
#include <exception>
#include <filesystem>
#include <iostream>

#include "examples/tools/examplecircuits.h"
#include "fileformat/textfile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: quarn_makeexamples VERZEICHNIS\n";
        return 64;
    }
    try {
        for (const CExampleFile& file : BuildExampleFiles()) {
            const std::filesystem::path path = std::filesystem::path(argv[1]) / file.name;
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
