#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An expected or given value of a bus column: the bits that matter (`care`) and their value.
struct CBusCell {
    std::uint64_t value = 0;
    std::uint64_t care = 0;
};

// A bus column's value of `width` bits: decimal, "0x1F" or "0b0101", fitting the width. With
// `dontCare`, "x" for any value and x digits ("0x1x", "0b10x1") for bits that may be anything.
bool ParseBusCell(const std::string& text, int width, bool dontCare, CBusCell& cell);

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
    // The value of each bus input column as written ("0x1F"; its `inputs` entry is '#'), empty
    // for a one-bit column; no entries at all in a table without bus inputs.
    std::vector<std::string> busInputs = {};
    // An input's value as written.
    std::string InputText(std::size_t i) const {
        return i < busInputs.size() && !busInputs[i].empty() ? busInputs[i]
                                                             : std::string(1, inputs[i]);
    }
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
    // blank, a bar, a quote, begins a comment or ends as a width does ("Q[2]").
    static std::string QuoteName(const std::string& name);
    // The heading of a column: its name, and "[N]" after it for a bus of N bits.
    static std::string Heading(const std::string& name, int width);
    // The width N of a heading's "[N]" at the end of `text` (1 to 64), else 0.
    static int WidthSuffix(const std::string& text);

    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;
    // The widths the header gives the columns ("Daten[8]"), 0 where it gives none (one bit);
    // shorter than the columns (or empty) where the rest have none.
    std::vector<int> m_inputWidths;
    std::vector<int> m_outputWidths;
    static int WidthOf(const std::vector<int>& widths, std::size_t i) {
        return i < widths.size() && widths[i] > 1 ? widths[i] : 1;
    }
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
