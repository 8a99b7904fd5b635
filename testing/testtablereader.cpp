#include "testing/testtablereader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "fileformat/ansipath.h"

namespace {

constexpr std::size_t MAX_DIGITS = 9;
// The bar as a token: no name read from a line can hold this byte.
const std::string BAR(1, '\0');

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool ParseCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > MAX_DIGITS ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

// A value an output column may hold: 0, 1, x, a decimal number, segment letters or "-";
// which of them fits a column is known only once the column names a component.
bool IsOutputValue(const std::string& value) {
    int number = 0;
    return value == "x" || value == "-" || ParseCount(value, number) ||
           value.find_first_not_of("abcdefg") == std::string::npos;
}

}  // namespace

CTestTableReader::CTestTableReader(const std::string& raw) {
    // Editors that save UTF-8 may put a byte-order mark first; it belongs to no name.
    const bool marked = raw.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string unmarked = marked ? raw.substr(3) : std::string();
    const std::string& source = marked ? unmarked : raw;
    // Names are Windows-1252 as in circuit files; a table saved as UTF-8 reads the same.
    const std::optional<std::string> decoded = Utf8ToAnsi(source);
    const std::string& text = decoded ? *decoded : source;
    int line = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string content = text.substr(begin, end - begin);
        begin = end + 1;
        ++line;
        const std::size_t first = content.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        if (content.find('\0') != std::string::npos) {
            Error(line, "Die Zeile enthält ein Nullzeichen.");
            continue;
        }
        if (content[first] == '#') {
            ReadSettle(content.substr(first + 1), line);
            continue;
        }
        std::vector<std::string> tokens;
        if (!Split(content, line, tokens)) {
            continue;
        }
        if (m_bHeader) {
            ReadRow(tokens, line);
        } else {
            ReadHeader(tokens, line);
        }
    }
    if (!m_bHeader) {
        Error(line, "Die Tabelle hat keine Kopfzeile mit den Namen der Spalten.");
    } else if (m_table.m_rows.empty() && m_errors.empty()) {
        Error(line, "Die Tabelle hat keine Zeile mit Werten.");
    }
}

void CTestTableReader::Error(int line, const std::string& message) {
    m_errors += "Zeile " + std::to_string(line) + ": " + message + "\n";
}

bool CTestTableReader::Split(const std::string& text, int line, std::vector<std::string>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
        } else if (text[i] == '|') {
            tokens.push_back(BAR);
            ++i;
        } else if (text[i] == '"') {
            std::string name;
            for (++i;; ++i) {
                if (i >= text.size()) {
                    Error(line, "Das Anführungszeichen wird nicht geschlossen.");
                    return false;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        name += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text[i];
            }
            tokens.push_back(name);
        } else {
            const std::size_t end = std::min(text.find_first_of(" \t\r|\"", i), text.size());
            tokens.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

void CTestTableReader::ReadSettle(const std::string& text, int line) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text.compare(first, 6, "settle") != 0 ||
        (first + 6 < text.size() && !IsBlank(text[first + 6]))) {
        return;
    }
    std::string count = text.substr(first + 6);
    count.erase(0, count.find_first_not_of(" \t"));
    count.erase(count.find_last_not_of(" \t\r") + 1);
    int value = 0;
    if (!ParseCount(count, value) || value < 1) {
        Error(line, "Nach # settle steht die Zahl der Schritte (ab 1).");
        return;
    }
    m_table.m_nSettle = value;
}

void CTestTableReader::ReadHeader(const std::vector<std::string>& tokens, int line) {
    m_bHeader = true;
    m_table.m_nHeaderLine = line;
    const auto bar = std::find(tokens.begin(), tokens.end(), BAR);
    if (bar == tokens.end() || std::find(bar + 1, tokens.end(), BAR) != tokens.end()) {
        Error(line, "Die Kopfzeile nennt die Eingänge, dann ein |, dann die Ausgänge.");
        return;
    }
    m_table.m_inputs.assign(tokens.begin(), bar);
    m_table.m_outputs.assign(bar + 1, tokens.end());
    if (m_table.m_outputs.empty()) {
        Error(line, "Die Kopfzeile nennt keinen Ausgang.");
    }
    // A set of the names seen so far: a header of many thousand columns is read in linear time.
    for (const auto* names : {&m_table.m_inputs, &m_table.m_outputs}) {
        std::unordered_set<std::string_view> seen;
        seen.reserve(names->size());
        for (const std::string& name : *names) {
            if (name.empty()) {
                Error(line, "Ein Name in Anführungszeichen ist leer.");
            } else if (!seen.insert(name).second) {
                Error(line, "Die Spalte " + name + " steht zweimal in der Kopfzeile.");
            }
        }
    }
}

void CTestTableReader::ReadRow(const std::vector<std::string>& tokens, int line) {
    const std::size_t inputs = m_table.m_inputs.size();
    const std::size_t outputs = m_table.m_outputs.size();
    CTestRow row;
    row.line = line;
    const auto bar = std::find(tokens.begin(), tokens.end(), BAR);
    const auto second = bar == tokens.end() ? bar : std::find(bar + 1, tokens.end(), BAR);
    if (bar == tokens.end()) {
        Error(line, "Das | zwischen den Eingängen und den Ausgängen fehlt.");
        return;
    }
    if (static_cast<std::size_t>(bar - tokens.begin()) != inputs ||
        static_cast<std::size_t>(second - bar - 1) != outputs) {
        Error(line, "Die Zeile braucht " + std::to_string(inputs) + " Eingangs- und " +
                        std::to_string(outputs) + " Ausgangswerte.");
        return;
    }
    if (second != tokens.end() &&
        (tokens.end() - second != 3 || second[1] != "wait" || !ParseCount(second[2], row.wait))) {
        Error(line, "Nach dem zweiten | steht wait und die Zahl der Schritte.");
        return;
    }
    bool sound = true;
    for (std::size_t i = 0; i < inputs; ++i) {
        const std::string& value = tokens[i];
        if (value != "0" && value != "1" && value != "C") {
            Error(line, "Der Eingang " + m_table.m_inputs[i] + " hat den Wert " + value +
                            "; erlaubt sind 0, 1 und C.");
            sound = false;
        }
        row.inputs.push_back(value.empty() ? '0' : value[0]);
    }
    for (std::size_t i = 0; i < outputs; ++i) {
        const std::string& value = bar[1 + i];
        if (!IsOutputValue(value)) {
            Error(line, "Der Ausgang " + m_table.m_outputs[i] + " hat den Wert " + value +
                            "; erlaubt sind 0, 1, x und Zahlen.");
            sound = false;
        }
        row.outputs.push_back(value);
    }
    if (sound) {
        m_table.m_rows.push_back(std::move(row));
    }
}
