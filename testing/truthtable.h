#pragma once

#include <string>
#include <vector>

#include "sim/simulator.h"
#include "testing/testrunner.h"
#include "testing/testtable.h"

class CComponent;

// Makes the full truth table of a circuit level: every combination of the inputs in binary
// order (the first input is the most significant), run in order on one simulation as a test
// runs them, with what each output showed. An undefined or open output is written as x.
class CTruthTable {
public:
    static constexpr std::size_t MAX_INPUTS = 16;

    // The columns Make takes for empty lists: the level's named switches (into `inputs`) and
    // its named LEDs, displays and output pins (into `outputs`), in document order; a null
    // list is left out.
    // The input bits of the named switches: a switch row counts with its width.
    static std::size_t InputBits(CComponent* level, const std::vector<std::string>& inputs);
    static void DefaultColumns(const CComponent* level, std::vector<std::string>* inputs,
                               std::vector<std::string>* outputs);

    // Empty name lists take every named switch, and every named LED, display and output pin,
    // of the level in document order. False with a German message when the columns do not
    // name one component each or there are more than MAX_INPUTS inputs. The simulation holds
    // at most `eventLimit` pending events; `results`, when given, receives what each row gave
    // (a stop at the limit, a row that did not come to rest).
    static bool Make(CComponent* level, std::vector<std::string> inputs,
                     std::vector<std::string> outputs, CTestTable& table, std::string& error,
                     std::size_t eventLimit = DEFAULT_EVENT_LIMIT,
                     std::vector<CRowResult>* results = nullptr);
};
