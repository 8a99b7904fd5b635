#pragma once

#include <string>
#include <vector>

// One row as a grader saw it: what the table expected, what the circuit showed, what it was
// worth.
struct CGradedRow {
    int line = 0;
    std::vector<char> inputs;
    // The values of bus inputs as written, as CTestRow::busInputs.
    std::vector<std::string> busInputs;
    std::vector<std::string> expected;
    std::vector<std::string> seen;
    bool passed = false;
    // Why the row failed beyond its values; empty otherwise.
    std::string failure;
    long long points = 0;
    bool hidden = false;
};

// A test of the reports: the rows of one group, its score and its maximum in hundredths.
struct CGradedGroup {
    std::string name;
    std::string message;
    long long score = 0;
    long long maxScore = 0;
    std::vector<CGradedRow> rows;
};

// Everything a report says about one submission. Texts hold the bytes of the circuit and the
// table (Windows-1252) beside our own messages (UTF-8); reports convert them as they write.
struct CFileGrade {
    std::string path;
    // Whether the rows ran at all: false when the file could not be read or the table did not
    // fit it.
    bool checked = false;
    // Said once for the whole file: a missing name, forbidden parts, a timeout, a read fault.
    std::vector<std::string> messages;
    long long score = 0;
    long long maxScore = 0;
    int passedRows = 0;
    int rows = 0;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    std::vector<CGradedGroup> groups;
};

// Points in hundredths as text: "2", "2.5", "0.25"; with a decimal comma for German prose.
std::string PointsText(long long hundredths, char mark = ',');
