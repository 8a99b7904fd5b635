#pragma once

#include <string>
#include <vector>

#include "testing/testtable.h"

// Reads the text of a test table (CR LF or LF). Every fault is collected as a German line
// naming the table's line; a table with faults must not be run.
class CTestTableReader {
public:
    explicit CTestTableReader(const std::string& text);

    const CTestTable& GetTable() const { return m_table; }
    // One line per fault, each ending in LF; empty when the table is sound.
    const std::string& GetErrors() const { return m_errors; }

private:
    // Splits a line into names and values; a bar stands alone even without blanks. In the
    // header a name's width ("Daten[8]", "\"Daten ein\"[8]") follows it after a null byte.
    bool Split(const std::string& text, int line, bool header, std::vector<std::string>& tokens);
    // A comment that starts a directive (settle, the grading lines); other comments pass.
    void ReadDirective(const std::string& text, int line);
    void ReadSettle(const std::string& count, int line);
    void ReadPoints(const std::string& value, int line);
    void ReadKinds(const std::string& kinds, int line);
    void ReadLimit(const std::string& limit, int line);
    // Drops groups without rows (the implicit one before the first heading) and renumbers.
    void FinishGroups();
    void ReadHeader(const std::vector<std::string>& tokens, int line);
    void ReadRow(const std::vector<std::string>& tokens, int line);
    // A value of a bus column; false (with its fault said) when it is none.
    bool ReadBusValue(const std::string& value, bool input, std::size_t column, int line);
    void Error(int line, const std::string& message);

    CTestTable m_table;
    std::string m_errors;
    bool m_bHeader = false;
    // The state that directives set for the rows that follow them.
    long long m_nPoints = 100;
    bool m_bHidden = false;
};
