/*
 * Turns a graded file into text: a JSON results file for a course system, a more detailed JSON
 * form and an HTML page. Text values go through ToUtf8 and are escaped on the way out, by Json or
 * MarkupText, so mixed Windows-1252 and UTF-8 input ends as one encoding. FileJson and FileHtml
 * make finished fragments that JsonDocument and HtmlPage insert unescaped. Grades are only read
 * here, no state is kept between calls, and a grade with any message shows its groups at zero
 * points.
 */
#include "testing/gradereport.h"

#include <algorithm>

#include "testing/testtable.h"

namespace gradereport {

namespace {

// The code page's characters 0x80..0x9F; the rest of its upper half is Latin-1.
constexpr char16_t HIGH_ROW[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                   0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Encodes one code point in one, two or three bytes. There is no four-byte form, so `c` must stay
// below 0x10000, which holds for the table's 16-bit entries and for single bytes. For 0x20AC the
// three bytes are 0xE2 0x82 0xAC; for 0xE4 the two bytes are 0xC3 0xA4.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of a valid UTF-8 sequence at `i`, or 0.
std::size_t SequenceAt(const std::string& text, std::size_t i) {
    // The cast matters where plain `char` is signed: a byte like 0xE4 would be negative there and
    // fail the range comparisons below.
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // 0xC0 and 0xC1 could only start overlong forms and 0x80 to 0xBF are continuation bytes, so
    // these leads give 0. Leads from 0xF5 up fall into the three-byte case here and are turned
    // away by the next condition.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0                 ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    // The size test must come before the loop, which reads up to `length` - 1 bytes past the lead.
    // A 0xC3 as the last byte of the text gives 0 and is then read as a code page character.
    if (length == 0 || (lead >= 0xF5) || i + length > text.size()) {
        return 0;
    }
    // Continuation bytes have the bits 10 on top. For a lead of 0xE4 followed by the letter 'n'
    // (0x6E) the mask gives 0x40, so the 0xE4 stands alone.
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Returns the text as a JSON string with its quotes, so callers must not add their own. Bytes from
// 0x80 up are written as they are, because the text is already UTF-8 when the loop sees it.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char c : ToUtf8(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// For text between HTML tags; the line break is handed over as a tag because MarkupText inserts it
// unescaped.
std::string Html(const std::string& text) {
    return MarkupText(text, "<br>");
}

// JSON numbers need a point as decimal separator, so it is passed explicitly here, while the HTML
// page uses the default of PointsText.
std::string Points(long long hundredths) {
    return PointsText(hundredths, '.');
}

// Rules broken or a run cut short take every point, whatever the rows showed.
bool Forfeited(const CFileGrade& grade) {
    return !grade.messages.empty();
}

// Pairs names and values by index and stops at the shorter list, so a row with fewer values than
// columns gives a shorter text instead of reading past the end.
std::string Assignments(const std::vector<std::string>& names,
                        const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(names[i]) + "=" + values[i];
    }
    return text;
}

// One text per input column: the bus text where there is a non-empty one, otherwise the single
// character of `inputs`. `busInputs` may be shorter than `inputs` or empty, hence the index test
// before it is read.
std::vector<std::string> InputTexts(const CGradedRow& row) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        texts.push_back(i < row.busInputs.size() && !row.busInputs[i].empty()
                            ? row.busInputs[i]
                            : std::string(1, row.inputs[i]));
    }
    return texts;
}

// Stops at the shorter list like Assignments, so a row without seen values becomes an empty object
// and the JSON stays valid.
std::string JsonMap(const std::vector<std::string>& names, const std::vector<std::string>& values) {
    std::string text = "{";
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        text += (i > 0 ? ", " : "") + Json(names[i]) + ": " + Json(values[i]);
    }
    return text + "}";
}

// The passed rows' points of one part of a group (its visible or its hidden rows).
long long PartScore(const CFileGrade& grade, const CGradedGroup& group, bool hidden,
                    long long* maxScore, int* passed, int* rows) {
    // `maxScore`, `passed` and `rows` are added to, not set, so the caller has to start them at
    // zero.
    long long score = 0;
    for (const CGradedRow& row : group.rows) {
        if (row.hidden != hidden) {
            continue;
        }
        *maxScore += row.points;
        ++*rows;
        if (row.passed) {
            ++*passed;
            score += row.points;
        }
    }
    // Only the score falls to zero: the maximum and the row counts stay, so a forfeited file can
    // still report passed rows beside 0 points.
    return Forfeited(grade) ? 0 : score;
}

std::string HiddenCount(int passed, int rows) {
    return std::to_string(passed) + " von " + std::to_string(rows) +
           " verborgenen Zeilen bestanden";
}

}  // namespace

// Two values made only of the letters a to g are sorted before the comparison, so "gfa" and "afg"
// agree, while "afg" and "af" differ. If either holds another character, as "0" or "1" do, both
// are compared as written. Only an expected "x" matches everything; a seen "x" is compared like
// any other value.
bool Differs(const std::string& expected, const std::string& seen) {
    if (expected == "x") {
        return false;
    }
    std::string a = expected;
    std::string b = seen;
    if (a.find_first_not_of("abcdefg") == std::string::npos &&
        b.find_first_not_of("abcdefg") == std::string::npos) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
    }
    return a != b;
}

// Goes through the bytes in order and prefers a UTF-8 reading: 0xC3 0xA4 is kept as a pair,
// whereas 0xE4 before an ASCII letter becomes 0xC3 0xA4. Valid UTF-8 therefore passes unchanged,
// and converting a text a second time does no harm.
std::string ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += text[i++];
        } else if (const std::size_t length = SequenceAt(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            // From 0xA0 up the byte's value is already its code point; only 0x80 to 0x9F need the
            // table, so the index stays within 0 to 31. Byte 0x80 takes entry 0, 0x20AC.
            AppendUtf8(out, byte < 0xA0 ? HIGH_ROW[byte - 0x80] : byte);
            ++i;
        }
    }
    return out;
}

std::string RowName(const CFileGrade& grade, const CGradedRow& row) {
    return "Zeile " + std::to_string(row.line) + ": " +
           Assignments(grade.inputNames, InputTexts(row));
}

// The seen part is left out when the row has no seen values, and the reason is added only when
// there is one. A row that never ran can thus read "erwartet S=0 - " and its reason.
std::string RowFault(const CFileGrade& grade, const CGradedRow& row) {
    std::string line = "erwartet " + Assignments(grade.outputNames, row.expected);
    if (!row.seen.empty()) {
        line += ", gesehen " + Assignments(grade.outputNames, row.seen);
    }
    if (!row.failure.empty()) {
        line += " - " + row.failure;
    }
    return line;
}

std::string RowLine(const CFileGrade& grade, const CGradedRow& row) {
    return RowName(grade, row) + " | " + RowFault(grade, row);
}

// Makes up to two tests per group, visible rows first, and leaves out a part without rows. The
// totals at the end come from the grade itself and are not summed from the tests.
std::string GradescopeResults(const CFileGrade& grade) {
    std::string tests;
    for (const CGradedGroup& group : grade.groups) {
        for (const bool hidden : {false, true}) {
            long long maxScore = 0;
            int passed = 0;
            int rows = 0;
            const long long score = PartScore(grade, group, hidden, &maxScore, &passed, &rows);
            if (rows == 0) {
                continue;
            }
            std::string output;
            if (hidden) {
                // The hidden test gives counts only: row names or expected values here would
                // reveal the hidden rows.
                output = HiddenCount(passed, rows) + ".";
            } else {
                for (const CGradedRow& row : group.rows) {
                    // In an unchecked file the rows hold no results, so listing them as failures
                    // would say nothing; the file's message gives the reason instead.
                    if (!row.hidden && !row.passed && grade.checked) {
                        output += RowLine(grade, row) + "\n";
                    }
                }
                output +=
                    std::to_string(passed) + " von " + std::to_string(rows) + " Zeilen bestanden.";
            }
            // Judged per part: a group whose visible rows all pass but whose hidden rows do not
            // shows its message in the hidden test alone.
            if (passed < rows && !group.message.empty()) {
                output += "\n" + group.message;
            }
            // The suffix is needed only when the group also has a visible test, which would
            // otherwise bear the same name. A group of hidden rows alone keeps its plain name.
            const bool alsoVisible =
                hidden && std::any_of(group.rows.begin(), group.rows.end(),
                                      [](const CGradedRow& row) { return !row.hidden; });
            // The `std::string` around the first piece makes the `+` join text; two literals
            // cannot be added.
            tests += std::string(tests.empty() ? "" : ",\n") + "    {\"name\": " +
                     Json(alsoVisible ? group.name + " (verborgen)" : group.name) +
                     ", \"score\": " + Points(score) + ", \"max_score\": " + Points(maxScore) +
                     ", \"output\": " + Json(output) + ", \"visibility\": \"" +
                     (hidden ? "after_due_date" : "visible") + "\"}";
        }
    }
    std::string output;
    for (const std::string& message : grade.messages) {
        output += (output.empty() ? "" : "\n") + message;
    }
    return "{\n  \"score\": " + Points(grade.score) +
           ",\n  \"max_score\": " + Points(grade.maxScore) + ",\n  \"output\": " + Json(output) +
           ",\n  \"tests\": [\n" + tests + (tests.empty() ? "" : "\n") + "  ]\n}\n";
}

// Unlike the other reports this one writes hidden rows in full, marked by their `hidden` flag, so
// its reader must filter them before showing it to students. The text is indented to sit inside
// the array of JsonDocument and ends without comma or line break, which that method adds.
std::string FileJson(const CFileGrade& grade) {
    std::string messages;
    for (const std::string& message : grade.messages) {
        messages += (messages.empty() ? "" : ", ") + Json(message);
    }
    std::string groups;
    for (const CGradedGroup& group : grade.groups) {
        std::string rows;
        for (const CGradedRow& row : group.rows) {
            rows += std::string(rows.empty() ? "" : ",\n") +
                    "        {\"line\": " + std::to_string(row.line) +
                    ", \"points\": " + Points(row.points) +
                    ", \"hidden\": " + (row.hidden ? "true" : "false") +
                    ", \"passed\": " + (row.passed ? "true" : "false") +
                    ", \"inputs\": " + JsonMap(grade.inputNames, InputTexts(row)) +
                    ", \"expected\": " + JsonMap(grade.outputNames, row.expected) +
                    ", \"seen\": " + JsonMap(grade.outputNames, row.seen) +
                    ", \"failure\": " + Json(row.failure) + "}";
        }
        // `group.score` still holds the points the rows earned, so a forfeited file needs the zero
        // written here; otherwise the groups would add up to more than the file gets.
        groups += std::string(groups.empty() ? "" : ",\n") +
                  "      {\"name\": " + Json(group.name) + ", \"message\": " + Json(group.message) +
                  ", \"score\": " + Points(Forfeited(grade) ? 0 : group.score) +
                  ", \"max_score\": " + Points(group.maxScore) + ", \"rows\": [\n" + rows +
                  "\n      ]}";
    }
    return "    {\n      \"file\": " + Json(grade.path) +
           ",\n      \"checked\": " + (grade.checked ? "true" : "false") +
           ",\n      \"score\": " + Points(grade.score) +
           ",\n      \"max_score\": " + Points(grade.maxScore) +
           ",\n      \"rows_passed\": " + std::to_string(grade.passedRows) +
           ",\n      \"rows\": " + std::to_string(grade.rows) + ",\n      \"messages\": [" +
           messages + "],\n      \"groups\": [\n" + groups + "\n      ]\n    }";
}

// `files` must hold finished objects from FileJson, as they are inserted unescaped; the table name
// and the similar names are plain text and are escaped here.
std::string JsonDocument(const std::string& table, const std::vector<std::string>& files,
                         bool withSimilar, const std::vector<std::vector<std::string>>& similar) {
    std::string text =
        "{\n  \"format\": \"quarn-test 1\",\n  \"table\": " + Json(table) + ",\n  \"files\": [\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // JSON allows no comma after the last element, so the last file gets a line break alone.
        // With three files, indexes 0 and 1 get the comma.
        text += files[i] + (i + 1 < files.size() ? ",\n" : "\n");
    }
    text += "  ]";
    // A set flag with no groups still writes an empty array, which tells "compared, none equal"
    // from "not compared".
    if (withSimilar) {
        text += ",\n  \"similar\": [";
        for (std::size_t i = 0; i < similar.size(); ++i) {
            text += i > 0 ? ", [" : "[";
            for (std::size_t k = 0; k < similar[i].size(); ++k) {
                text += (k > 0 ? ", " : "") + Json(similar[i][k]);
            }
            text += "]";
        }
        text += "]";
    }
    return text + "\n}\n";
}

std::string FileHtml(const CFileGrade& grade, const std::string& svg) {
    std::string html = "<section>\n<h2>" + Html(grade.path) + "</h2>\n<p class=\"score\">" +
                       PointsText(grade.score) + " von " + PointsText(grade.maxScore) +
                       " Punkten</p>\n";
    for (const std::string& message : grade.messages) {
        html += "<p class=\"message\">" + Html(message) + "</p>\n";
    }
    // Everything before the `<svg` tag is cut, since an XML declaration or doctype may not stand
    // in the middle of an HTML page. Without that tag, as with an empty text, the picture is left
    // out. The SVG goes in unescaped, so it must be markup already.
    if (const std::size_t begin = svg.find("<svg"); begin != std::string::npos) {
        html += "<div class=\"picture\">" + svg.substr(begin) + "</div>\n";
    }
    for (const CGradedGroup& group : grade.groups) {
        html += "<h3>" + Html(group.name) + " <span class=\"score\">" +
                PointsText(Forfeited(grade) ? 0 : group.score) + " von " +
                PointsText(group.maxScore) + " Punkten</span></h3>\n";
        std::string table;
        int hiddenRows = 0;
        int hiddenPassed = 0;
        bool failed = false;
        for (const CGradedRow& row : group.rows) {
            // Set before hidden rows are skipped, so a group that fails only in hidden rows still
            // shows its advice below.
            failed = failed || !row.passed;
            if (row.hidden) {
                ++hiddenRows;
                hiddenPassed += row.passed ? 1 : 0;
                continue;
            }
            table += std::string("<tr class=\"") + (row.passed ? "passed" : "failed") + "\"><td>" +
                     std::to_string(row.line) + "</td>";
            for (const std::string& input : InputTexts(row)) {
                table += "<td>" + Html(input) + "</td>";
            }
            // The cells follow the expected values, so a row keeps its columns even when `seen` is
            // shorter or empty. Such a cell shows the expected value unmarked; the verdict at the
            // end of the row tells that it was not met or not checked.
            for (std::size_t i = 0; i < row.expected.size(); ++i) {
                const bool seen = i < row.seen.size();
                if (seen && Differs(row.expected[i], row.seen[i])) {
                    table += "<td class=\"differs\">" + Html(row.seen[i]) + " (erwartet " +
                             Html(row.expected[i]) + ")</td>";
                } else {
                    table += "<td>" + Html(seen ? row.seen[i] : row.expected[i]) + "</td>";
                }
            }
            const char* verdict = !grade.checked ? "nicht geprüft"
                                  : row.passed   ? "bestanden"
                                                 : "nicht bestanden";
            // The verdict has to stay the last cell: the page's style colours the `td:last-child`
            // of passed and failed rows.
            table += "<td>" + std::string(verdict) +
                     (row.failure.empty() ? "" : ": " + Html(row.failure)) + "</td></tr>\n";
        }
        // Written after the rows are gathered, because only then is it known whether there are
        // visible ones. A group of hidden rows alone gets no empty table, just the count below.
        if (!table.empty()) {
            html += "<table>\n<tr><th>Zeile</th>";
            for (const std::string& name : grade.inputNames) {
                html += "<th>" + Html(name) + "</th>";
            }
            for (const std::string& name : grade.outputNames) {
                html += "<th class=\"output\">" + Html(name) + "</th>";
            }
            html += "<th></th></tr>\n" + table + "</table>\n";
        }
        if (hiddenRows > 0) {
            html += "<p class=\"hidden\">" + HiddenCount(hiddenPassed, hiddenRows) + ".</p>\n";
        }
        // An unchecked file gets no advice: its rows failed because nothing ran, not because of a
        // mistake the advice could explain.
        if (failed && grade.checked && !group.message.empty()) {
            html += "<p class=\"advice\">" + Html(group.message) + "</p>\n";
        }
    }
    return html + "</section>\n";
}

// The sections in `files` come from FileHtml and are joined unescaped in the given order. The page
// carries its own style, so it needs no other file.
std::string HtmlPage(const std::string& table, const std::vector<std::string>& files,
                     const std::vector<std::vector<std::string>>& similar) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        "Testergebnis - " +
        Html(table) +
        "</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "section { border-top: 1px solid #888; margin-top: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "td, th { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: center; }\n"
        "th.output { background: #eef; }\n"
        "tr.passed td:last-child { color: #008000; }\n"
        "tr.failed td:last-child, .message { color: #c00000; }\n"
        "td.differs { background: #fdd; font-weight: bold; }\n"
        ".advice { background: #ffd; padding: 0.4em; }\n"
        ".picture svg { max-width: 100%; height: auto; }\n"
        "</style>\n</head>\n<body>\n<h1>Testergebnis - " +
        Html(table) + "</h1>\n";
    for (const std::vector<std::string>& same : similar) {
        std::string names;
        for (const std::string& name : same) {
            names += (names.empty() ? "" : ", ") + name;
        }
        // The names are joined first and escaped once here; escaping them in the loop as well
        // would turn "&amp;" into "&amp;amp;".
        html += "<p class=\"similar\">Gleiche Abgaben: " + Html(names) + "</p>\n";
    }
    for (const std::string& file : files) {
        html += file;
    }
    return html + "</body>\n</html>\n";
}

// Replaces byte by byte in a single pass, so the "&" of a reference just written is not escaped
// again. `lineBreak` goes in as it is and must be valid markup for the target document. A carriage
// return is dropped, so a Windows line end gives one break.
std::string MarkupText(const std::string& text, const char* lineBreak) {
    std::string out;
    for (const char c : ToUtf8(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += lineBreak;
                break;
            default:
                // The cast keeps UTF-8 bytes, which a signed `char` would hold as negative numbers
                // and drop here.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace gradereport
