#pragma once

#include <memory>
#include <string>

#include "analysis/logicfunction.h"

class CComplexComponent;

// Which gates a built circuit uses.
enum class EGateSet { AndOrNot, NandOnly, NorOnly };

// Builds a new circuit from the minimal forms of a function, drawn as in a textbook: a named
// switch per input on the left with its line running down (and an inverted line beside it
// where needed), the terms' gates in a column, the outputs' gates below them to the right, a
// named LED per output on the right. Gates have three inputs; a wider one is a tree of them.
// NAND only builds the sum of products, NOR only the product of sums.
class CCircuitBuilder {
public:
    static constexpr int MAX_INPUTS = CMinimizer::MAX_EXACT_INPUTS;

    // The circuit, checked against the function's table by the test runner; null with a
    // German message when there is nothing to build or the check fails.
    static std::unique_ptr<CComplexComponent> Build(const CLogicFunction& function, EGateSet set,
                                                    EForm form, std::string& error);
};
