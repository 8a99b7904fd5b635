#pragma once

#include <string>
#include <vector>

#include "testing/filegrade.h"

// The reports of a graded class. Every piece is made per file, so that the processes that
// grade the files can make their parts and the caller only joins them in file order.
namespace gradereport {

// Windows-1252 bytes among UTF-8 text made UTF-8: a byte that starts no valid UTF-8 sequence
// is taken from the code page.
std::string ToUtf8(const std::string& text);
// A name as UTF-8 text for HTML or SVG: markup characters as references, control characters no
// such document may hold left out, a line break written as `lineBreak`.
std::string MarkupText(const std::string& text, const char* lineBreak);

// The results file of the course system for one submission: total score and maximum, one test
// per group (the hidden rows of a group as a test of their own, visible after the due date).
std::string GradescopeResults(const CFileGrade& grade);

// Our own form: one object per file with every group and row (expected, seen, points).
std::string FileJson(const CFileGrade& grade);
// The whole document around the files' objects; `similar` lists groups of equal submissions,
// written only when `withSimilar` is set.
std::string JsonDocument(const std::string& table, const std::vector<std::string>& files,
                         bool withSimilar, const std::vector<std::vector<std::string>>& similar);

// One section of the page: score, messages, the picture (an SVG document, or empty), each
// group with its rows, differing columns marked and hidden rows as counts only.
std::string FileHtml(const CFileGrade& grade, const std::string& svg);
std::string HtmlPage(const std::string& table, const std::vector<std::string>& files,
                     const std::vector<std::vector<std::string>>& similar);

// Whether a seen value fails the expected one (`x` fails nothing); segment letters compare as
// sets.
bool Differs(const std::string& expected, const std::string& seen);

// "Zeile 6: A=1 B=1 | erwartet S=0 C=1, gesehen S=1 C=1" and the failure, if any: the row's
// name before the bar, its fault after it.
std::string RowLine(const CFileGrade& grade, const CGradedRow& row);
std::string RowName(const CFileGrade& grade, const CGradedRow& row);
std::string RowFault(const CFileGrade& grade, const CGradedRow& row);

}  // namespace gradereport
