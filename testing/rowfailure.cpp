/*
 * Puts the given numbers into fixed German sentences; nothing is decided or stored here, so the
 * caller must pick the sentence that fits and pass the right count, a step or a table line.
 */
#include "testing/rowfailure.h"

namespace rowfailure {

std::string NotAtRest(long long step) {
    return "Die Schaltung kommt nicht zur Ruhe (Schritt " + std::to_string(step) + ").";
}

std::string Stopped(int step, std::size_t limit) {
    return "Die Simulation wurde in Schritt " + std::to_string(step) +
           " der Zeile angehalten: mehr als " + std::to_string(limit) + " Ereignisse stehen aus.";
}

std::string NotRun(int line) {
    return "Nicht geprüft: Die Simulation wurde in Zeile " + std::to_string(line) + " angehalten.";
}

std::string Restless(int steps) {
    return "Die Schaltung kommt in " + std::to_string(steps) + " Schritten nicht zur Ruhe.";
}

}  // namespace rowfailure
