/*
 * Creates a logic function from a truth table or from lines of expressions, and hands it on as a
 * full table or as minimal forms. Both readers build a local object and move it to the caller at
 * the very end, so a failure leaves the caller's function as it was. They store one column of
 * values per output, indexed by minterm, and ToTable and Minimize work from these columns. The
 * input limit is checked before any column is made, because a column doubles in size with each
 * input.
 */
#include "analysis/logicfunction.h"

#include <algorithm>

#include "analysis/expressionparser.h"

bool CLogicFunction::FromTable(const CTestTable& table, CLogicFunction& function,
                               std::string& error) {
    if (table.m_inputs.size() > static_cast<std::size_t>(CMinimizer::MAX_INPUTS)) {
        error = "Die Tabelle hat " + std::to_string(table.m_inputs.size()) +
                " Eingänge; höchstens " + std::to_string(CMinimizer::MAX_INPUTS) +
                " sind möglich.\n";
        return false;
    }
    CLogicFunction made;
    made.m_inputs = table.m_inputs;
    made.m_outputs = table.m_outputs;
    const std::size_t count = made.Combinations();
    // Cells start as don't-cares, which is how combinations without a row get their value.
    made.m_values.assign(made.m_outputs.size(), std::vector<char>(count, VALUE_ANY));
    // The line that set each minterm, 0 while there is none. The cells cannot tell this
    // themselves, as an x written in the table looks like one left from the start.
    std::vector<int> lineOf(count, 0);
    for (const CTestRow& row : table.m_rows) {
        std::uint32_t minterm = 0;
        for (std::size_t i = 0; i < row.inputs.size(); ++i) {
            if (row.inputs[i] != '0' && row.inputs[i] != '1') {
                error = "Zeile " + std::to_string(row.line) +
                        ": Ein Eingang einer Wahrheitstabelle ist 0 oder 1.\n";
                return false;
            }
            // The first input ends up in the highest bit: 1, 0, 1 gives minterm 5. This needs one
            // value per input name in each row.
            minterm = (minterm << 1) | (row.inputs[i] == '1' ? 1u : 0u);
        }
        for (std::size_t o = 0; o < row.outputs.size(); ++o) {
            std::string value = row.outputs[o];
            std::transform(value.begin(), value.end(), value.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (value != "0" && value != "1" && value != "x") {
                error = "Zeile " + std::to_string(row.line) + ": Der Ausgang " + made.m_outputs[o] +
                        " ist \"" + row.outputs[o] + "\"; analysiert werden nur 0, 1 und x.\n";
                return false;
            }
            char& cell = made.m_values[o][minterm];
            // A repeated combination is accepted if its outputs agree. An x against a 0 or 1
            // counts as a disagreement.
            if (lineOf[minterm] != 0 && cell != value[0]) {
                error = "Zeile " + std::to_string(row.line) +
                        ": Dieselben Eingänge stehen schon in Zeile " +
                        std::to_string(lineOf[minterm]) + " mit einem anderen Ausgang " +
                        made.m_outputs[o] + ".\n";
                return false;
            }
            // The character is stored as read, so 0, 1 and x have to be the VALUE_ constants that
            // the minimizer compares with.
            cell = value[0];
        }
        // A row without a line number is marked -1, since 0 would make its minterm look unset.
        lineOf[minterm] = row.line == 0 ? -1 : row.line;
    }
    function = std::move(made);
    return true;
}

bool CLogicFunction::FromExpressions(const std::string& text, CLogicFunction& function,
                                     std::string& error) {
    CLogicFunction made;
    std::vector<CExpression> expressions;
    std::size_t begin = 0;
    int lineNumber = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // Each line gets a new parser, but all share made.m_inputs, so a name has the same input
        // number in each expression.
        CExpressionParser parser(made.m_inputs, true);
        std::string name;
        CExpression expression;
        if (!parser.ParseAssignment(line, name, expression)) {
            error = "Zeile " + std::to_string(lineNumber) + ", " + parser.GetError() + "\n";
            return false;
        }
        if (std::find(made.m_outputs.begin(), made.m_outputs.end(), name) != made.m_outputs.end()) {
            error = "Zeile " + std::to_string(lineNumber) + ": Der Ausgang " + name +
                    " ist schon beschrieben.\n";
            return false;
        }
        made.m_outputs.push_back(name);
        expressions.push_back(std::move(expression));
    }
    if (made.m_outputs.empty()) {
        error = "Es ist kein Ausgang beschrieben (eine Zeile NAME = AUSDRUCK).\n";
        return false;
    }
    // Checked after the last line, because a name may be used as an input before or after the line
    // that defines it as an output.
    for (const std::string& output : made.m_outputs) {
        if (std::find(made.m_inputs.begin(), made.m_inputs.end(), output) != made.m_inputs.end()) {
            error = "Der Name " + output + " ist zugleich Eingang und Ausgang.\n";
            return false;
        }
    }
    if (made.m_inputs.size() > static_cast<std::size_t>(CMinimizer::MAX_INPUTS)) {
        error = "Die Ausdrücke haben " + std::to_string(made.m_inputs.size()) +
                " Eingänge; höchstens " + std::to_string(CMinimizer::MAX_INPUTS) +
                " sind möglich.\n";
        return false;
    }
    // The columns have to wait until all inputs are known, since the input count decides which
    // minterm bit an input reads. For the lines Y = A and Z = A&B there are two inputs, and Y gets
    // the column 0011.
    for (const CExpression& expression : expressions) {
        made.m_values.push_back(expression.Table(made.Inputs()));
    }
    function = std::move(made);
    return true;
}

CTestTable CLogicFunction::ToTable() const {
    CTestTable table;
    table.m_inputs = m_inputs;
    table.m_outputs = m_outputs;
    const int n = Inputs();
    for (std::uint32_t m = 0; m < Combinations(); ++m) {
        CTestRow& row = table.m_rows.emplace_back();
        // Writes the bits from the highest down, matching the order in which FromTable shifts them
        // in.
        for (int i = 0; i < n; ++i) {
            row.inputs.push_back(((m >> (n - 1 - i)) & 1) != 0 ? '1' : '0');
        }
        for (const std::vector<char>& output : m_values) {
            row.outputs.emplace_back(1, output[m]);
        }
    }
    return table;
}

// Either way the forms are in the order of m_outputs. With `shared` the outputs are solved
// together, so that one term can serve several of them.
std::vector<CMinimalForm> CLogicFunction::Minimize(EForm form, bool shared) const {
    if (shared) {
        return CMinimizer::MinimizeShared(Inputs(), m_values, form);
    }
    std::vector<CMinimalForm> forms;
    for (const std::vector<char>& output : m_values) {
        forms.push_back(CMinimizer::Minimize(Inputs(), output, form));
    }
    return forms;
}
