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
    // The group the row belongs to (an index into m_groups), its worth in hundredths of a
    // point, and whether reports for students keep its values to themselves.
    int group = 0;
    long long points = 100;
    bool hidden = false;
};

// Rows graded together: one test in every report. An empty name stands for the table's own.
struct CTestGroup {
    std::string name;
    // Shown to the student under a group with a failed row.
    std::string message;
    int line = 0;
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

    // Grading. A table in memory may have no groups: its rows then form one.
    std::vector<CTestGroup> m_groups;
    // The kinds a solution may use (type names of the circuit file); empty: any.
    std::vector<std::string> m_allowedKinds;
    // Limits on the number of parts and of gates, ICs looked into; -1 for none.
    int m_nMaxParts = -1;
    int m_nMaxGates = -1;
    // Whether the table uses any grading line, so that plain tables report as they always did.
    bool m_bGrading = false;
    int GroupCount() const { return m_groups.empty() ? 1 : static_cast<int>(m_groups.size()); }
};
