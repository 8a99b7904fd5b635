#include "cli/commandsupport.h"

#include <filesystem>
#include <iostream>

#include "components/complexcomponent.h"
#include "document/readcircuit.h"
#include "fileformat/textfile.h"
#include "model/component.h"
#include "sim/simulator.h"

int Usage(const std::string& message) {
    std::cerr << "tavsim: " << message << "\nMehr mit: tavsim --help\n";
    return EXIT_USAGE;
}

int Load(const std::string& path, std::ostream& errors, std::unique_ptr<CComponent>& root) {
    std::string text;
    if (std::filesystem::is_directory(path) || !ReadTextFile(path, text)) {
        std::cerr << "tavsim: Die Datei " << path << " kann nicht gelesen werden.\n";
        return EXIT_UNREADABLE;
    }
    CReadCircuitResult read = ReadCircuit(std::move(text));
    if (!read.root) {
        std::cerr << "tavsim: " << path << " ist keine Schaltungsdatei.\n";
        return EXIT_NOT_A_CIRCUIT;
    }
    root = std::move(read.root);
    errors << FromCrLf(read.errors);
    return read.errors.empty() ? 0 : EXIT_READ_ERRORS;
}

bool Loaded(int status) {
    return status == 0 || status == EXIT_READ_ERRORS;
}

bool ParseCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

void Tick(CSimulator& sim) {
    sim.Advance();
    sim.Deliver();
}
