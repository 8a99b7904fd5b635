#pragma once

#include <string>
#include <vector>

#include "analysis/minimizer.h"
#include "testing/testtable.h"

// A combinational function with named inputs and outputs: for every output the value of each
// input combination ('0', '1' or 'x'), minterm bits as in CCube (the first input is the most
// significant, as in the truth tables).
class CLogicFunction {
public:
    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;
    // [output][minterm]
    std::vector<std::vector<char>> m_values;

    int Inputs() const { return static_cast<int>(m_inputs.size()); }
    std::size_t Combinations() const { return std::size_t{1} << m_inputs.size(); }

    // From a test table whose inputs are 0 or 1 and whose outputs are 0, 1 or x; combinations
    // the table leaves out are don't-cares. False with a German message otherwise.
    static bool FromTable(const CTestTable& table, CLogicFunction& function, std::string& error);
    // From lines "NAME = EXPR" (blank lines and lines starting with # are skipped); the
    // inputs in the order they first appear. Messages name the line and the column.
    static bool FromExpressions(const std::string& text, CLogicFunction& function,
                                std::string& error);
    // The full table, every combination in binary order.
    CTestTable ToTable() const;

    // The minimal form of every output.
    std::vector<CMinimalForm> Minimize(EForm form, bool shared) const;
};
