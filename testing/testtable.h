#pragma once

#include <string>
#include <vector>

// One row of a test table: the inputs' values ('0', '1' or 'C' for a pulse), the outputs'
// expected values as written, and the extra ticks to run before the outputs are checked.
struct CTestRow {
    int line = 0;
    std::vector<char> inputs;
    std::vector<std::string> outputs;
    int wait = 0;
};

// A circuit's expected behaviour: switches by name, then outputs by name, and the rows that
// run in order on one simulation.
class CTestTable {
public:
    static constexpr int DEFAULT_SETTLE = 1000;

    // The table in its text form with LF line ends, after one comment line when given.
    std::string ToText(const std::string& comment) const;
    // A name as a column heading: in double quotes (inner quotes doubled) when it holds a
    // blank, a bar, a quote or begins a comment.
    static std::string QuoteName(const std::string& name);

    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;
    std::vector<CTestRow> m_rows;
    // Where the column names stand, for messages about them.
    int m_nHeaderLine = 0;
    // Ticks after which a circuit that never stops counts as settled.
    int m_nSettle = DEFAULT_SETTLE;
};
