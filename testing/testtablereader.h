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
    // Splits a line into names and values; a bar stands alone even without blanks.
    bool Split(const std::string& text, int line, std::vector<std::string>& tokens);
    void ReadSettle(const std::string& text, int line);
    void ReadHeader(const std::vector<std::string>& tokens, int line);
    void ReadRow(const std::vector<std::string>& tokens, int line);
    void Error(int line, const std::string& message);

    CTestTable m_table;
    std::string m_errors;
    bool m_bHeader = false;
};
