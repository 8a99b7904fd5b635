/*
 * Turns the text of a test table into a CTestTable and gathers faults as lines of m_errors. The
 * constructor walks the lines once: those starting with # go to ReadDirective, the first other
 * line that Split can cut into tokens becomes the header, and later ones are rows. Directives
 * change state that later rows pick up, namely the last group, m_nPoints and m_bHidden, so the
 * order of lines matters. ReadRow checks cells against the widths that ReadHeader stored, and
 * FinishGroups drops empty groups and renumbers the rest at the end.
 */
#include "testing/testtablereader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "fileformat/ansipath.h"
#include "sim/busvalue.h"

namespace {

// Nine digits stay below the largest 32-bit int, so std::stoi in ParseCount cannot overflow.
constexpr std::size_t MAX_DIGITS = 9;
constexpr int MAX_KIND = 32;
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

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The type names of every kind a circuit file knows, as `# bauteile` takes them.
std::vector<std::string> KnownKinds() {
    std::vector<std::string> kinds;
    for (const char* (*name)(int) :
         {&CGate::TypeName, &CIoDevice::TypeName, &CSequentialDevice::TypeName}) {
        // Kind numbers may leave gaps: every small number is asked.
        for (int kind = 0; kind < MAX_KIND; ++kind) {
            if (*name(kind) != '\0') {
                kinds.emplace_back(name(kind));
            }
        }
    }
    kinds.emplace_back("splitter");
    kinds.emplace_back("tunnel");
    return kinds;
}

// The German names of the bus parts read as their type names.
std::string KindOfName(const std::string& name) {
    return name == "verteiler" ? "splitter" : name == "konstante" ? "constant" : name;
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
    // Group 0 takes the rows that stand before any # gruppe. With it in place, m_groups.back() is
    // valid for every directive and row.
    m_table.m_groups.push_back({});
    int line = 0;
    std::size_t begin = 0;
    // Blank lines and comments are counted too, so that messages name the line as it stands in the
    // text. After a last line without LF, begin ends up past the size and the loop stops.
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
        // BAR and the width mark inside header tokens are null bytes, so a line that holds one is
        // refused before Split could confuse them.
        if (content.find('\0') != std::string::npos) {
            Error(line, "Die Zeile enthält ein Nullzeichen.");
            continue;
        }
        if (content[first] == '#') {
            ReadDirective(content.substr(first + 1), line);
            continue;
        }
        std::vector<std::string> tokens;
        // Widths in brackets are split off only in the header; in a row the brackets stay part of
        // the value.
        if (!Split(content, line, !m_bHeader, tokens)) {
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
        // Said only when nothing else was wrong: rows refused for a fault have already been
        // reported.
        Error(line, "Die Tabelle hat keine Zeile mit Werten.");
    }
    FinishGroups();
}

// Counts the rows of each group, keeps the groups that have some and maps old indices to new ones.
// With 0, 2 and 1 rows in groups 0, 1 and 2, group 0 goes and the rows' indices 1 and 2 become 0
// and 1.
void CTestTableReader::FinishGroups() {
    std::vector<int> rows(m_table.m_groups.size(), 0);
    for (const CTestRow& row : m_table.m_rows) {
        ++rows[row.group];
    }
    std::vector<int> renumbered(m_table.m_groups.size(), 0);
    std::vector<CTestGroup> kept;
    for (std::size_t g = 0; g < m_table.m_groups.size(); ++g) {
        if (rows[g] > 0) {
            renumbered[g] = static_cast<int>(kept.size());
            kept.push_back(m_table.m_groups[g]);
        } else if (g > 0 && m_errors.empty()) {
            // A heading without rows is a slip in the table; it would grade as nothing.
            const CTestGroup& group = m_table.m_groups[g];
            // Group 0 may be empty without a fault, as no line of the table opened it. Others are
            // reported only while m_errors is empty, since a refused row may be why a group has
            // none. This report fills m_errors itself, so just the first empty group is named.
            Error(group.line, "Die Gruppe " + group.name + " hat keine Zeile.");
        }
    }
    for (CTestRow& row : m_table.m_rows) {
        row.group = renumbered[row.group];
    }
    m_table.m_groups = std::move(kept);
}

void CTestTableReader::Error(int line, const std::string& message) {
    m_errors += "Zeile " + std::to_string(line) + ": " + message + "\n";
}

// Cuts a line into names or values and BAR tokens. A quoted "|" yields the character itself, which
// differs from BAR, so names may hold bars and blanks. In the header a width is joined to the name
// by a null byte: D[8] becomes D, null, 8, for ReadHeader to take apart.
bool CTestTableReader::Split(const std::string& text, int line, bool header,
                             std::vector<std::string>& tokens) {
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
                    // A doubled quote stands for one quote inside the name; a single one ends it.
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
            const std::size_t close = text.find(']', i);
            // A width after a quoted name must follow the closing quote directly: "Q[2]"[8] is the
            // name Q[2] with 8 bits. The "_" takes the place of a name, because WidthSuffix
            // refuses text that begins with its only opening bracket.
            if (header && i < text.size() && text[i] == '[' && close != std::string::npos &&
                CTestTable::WidthSuffix("_" + text.substr(i, close + 1 - i)) > 0) {
                name += BAR + text.substr(i + 1, close - i - 1);
                i = close + 1;
            }
            tokens.push_back(name);
        } else {
            // The characters searched for are just those the branches above handle, so the token
            // has at least one character and i moves forward.
            const std::size_t end = std::min(text.find_first_of(" \t\r|\"", i), text.size());
            std::string token = text.substr(i, end - i);
            if (header && CTestTable::WidthSuffix(token) > 0) {
                const std::size_t open = token.rfind('[');
                token =
                    token.substr(0, open) + BAR + token.substr(open + 1, token.size() - open - 2);
            }
            tokens.push_back(std::move(token));
            i = end;
        }
    }
    return true;
}

void CTestTableReader::ReadDirective(const std::string& text, int line) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return;
    }
    const std::size_t end = std::min(text.find_first_of(" \t\r", first), text.size());
    const std::string word = text.substr(first, end - first);
    const std::string rest = Trimmed(text.substr(end));
    if (word == "settle") {
        ReadSettle(rest, line);
        return;
    }
    // Both spellings of the umlaut: the table is read as its bytes, in UTF-8 or Windows-1252.
    const bool limit = word == "hoechstens" ||
                       word ==
                           "h\xc3\xb6"
                           "chstens" ||
                       word ==
                           "h\xf6"
                           "chstens";
    // Any other word makes the line an ordinary comment, which is ignored without a message.
    if (word != "gruppe" && word != "punkte" && word != "meldung" && word != "verborgen" &&
        word != "sichtbar" && word != "bauteile" && !limit) {
        return;
    }
    // Set by the word alone, even when what follows it turns out faulty.
    m_table.m_bGrading = true;
    if (word == "gruppe") {
        if (rest.empty()) {
            Error(line, "Nach # gruppe steht der Name der Gruppe.");
            return;
        }
        // m_nPoints and m_bHidden are not reset here, so they carry over into the new group until
        // another directive changes them.
        m_table.m_groups.push_back({rest, {}, line});
    } else if (word == "meldung") {
        if (rest.empty()) {
            Error(line, "Nach # meldung steht der Text, den die Studierenden lesen.");
            return;
        }
        std::string& message = m_table.m_groups.back().message;
        message += (message.empty() ? "" : "\n") + rest;
    } else if (word == "verborgen" || word == "sichtbar") {
        if (!rest.empty()) {
            Error(line, "Nach # " + word + " steht nichts weiter.");
            return;
        }
        m_bHidden = word == "verborgen";
    } else if (word == "punkte") {
        ReadPoints(rest, line);
    } else if (word == "bauteile") {
        ReadKinds(rest, line);
    } else {
        ReadLimit(rest, line);
    }
}

void CTestTableReader::ReadSettle(const std::string& count, int line) {
    int value = 0;
    if (!ParseCount(count, value) || value < 1) {
        Error(line, "Nach # settle steht die Zahl der Schritte (ab 1).");
        return;
    }
    m_table.m_nSettle = value;
}

// Points are kept in hundredths, so that sums of 0,5 and 0,25 stay exact.
void CTestTableReader::ReadPoints(const std::string& value, int line) {
    // Both 0,5 and 0.5 are read. "0,5" gives units 0 and part "5", which counts as 50 hundredths,
    // so 50 in all; "1.25" gives 125 and "2" gives 200. A mark needs digits on both sides.
    const std::size_t mark = value.find_first_of(".,");
    const std::string whole = value.substr(0, mark);
    const std::string part = mark == std::string::npos ? "" : value.substr(mark + 1);
    int units = 0;
    int hundredths = 0;
    if (whole.size() > 6 || !ParseCount(whole, units) || part.size() > 2 ||
        (mark != std::string::npos && !ParseCount(part, hundredths))) {
        Error(line,
              "Nach # punkte steht, was jede folgende Zeile wert ist (zum Beispiel 2 "
              "oder 0,5).");
        return;
    }
    if (part.size() == 1) {
        hundredths *= 10;
    }
    m_nPoints = units * 100LL + hundredths;
}

void CTestTableReader::ReadKinds(const std::string& kinds, int line) {
    static const std::vector<std::string> known = KnownKinds();
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < kinds.size();) {
        const std::size_t begin = kinds.find_first_not_of(" \t", i);
        if (begin == std::string::npos) {
            break;
        }
        const std::size_t end = std::min(kinds.find_first_of(" \t", begin), kinds.size());
        tokens.push_back(kinds.substr(begin, end - begin));
        i = end;
    }
    if (tokens.empty()) {
        Error(line,
              "Nach # bauteile stehen die erlaubten Bauteilarten (zum Beispiel and or "
              "not).");
        return;
    }
    for (const std::string& token : tokens) {
        const std::string kind = KindOfName(token);
        // Wires and ICs are no kind to allow: wires always are, and ICs are looked into.
        if (kind == "wire" || kind == "complex") {
            continue;
        }
        // An unknown kind is reported and the loop goes on, so one line can yield several
        // messages. A kind named again is kept once.
        if (std::find(known.begin(), known.end(), kind) == known.end()) {
            std::string list;
            for (const std::string& name : known) {
                list += (list.empty() ? "" : " ") + name;
            }
            Error(line, "Die Bauteilart " + kind + " gibt es nicht; bekannt sind " + list + ".");
        } else if (std::find(m_table.m_allowedKinds.begin(), m_table.m_allowedKinds.end(), kind) ==
                   m_table.m_allowedKinds.end()) {
            m_table.m_allowedKinds.push_back(kind);
        }
    }
}

void CTestTableReader::ReadLimit(const std::string& limit, int line) {
    const std::size_t blank = limit.find_first_of(" \t");
    const std::string count = limit.substr(0, blank);
    const std::string what = blank == std::string::npos ? "" : Trimmed(limit.substr(blank));
    int value = 0;
    // For "5 gatter", count is "5" and what is "gatter", which sets m_nMaxGates to 5. A later line
    // of the same sort replaces the earlier limit.
    if (!ParseCount(count, value) || (what != "bauteile" && what != "gatter")) {
        Error(line, "Nach # hoechstens steht eine Zahl und bauteile oder gatter.");
        return;
    }
    (what == "gatter" ? m_table.m_nMaxGates : m_table.m_nMaxParts) = value;
}

void CTestTableReader::ReadHeader(const std::vector<std::string>& tokens, int line) {
    // Set before any check, so that after a faulty header the next line is read as a row and not
    // as another header.
    m_bHeader = true;
    m_table.m_nHeaderLine = line;
    const auto bar = std::find(tokens.begin(), tokens.end(), BAR);
    if (bar == tokens.end() || std::find(bar + 1, tokens.end(), BAR) != tokens.end()) {
        Error(line, "Die Kopfzeile nennt die Eingänge, dann ein |, dann die Ausgänge.");
        return;
    }
    // A name with a width holds it behind a null byte.
    const auto take = [](auto from, auto to, std::vector<std::string>& names,
                         std::vector<int>& widths) {
        for (auto it = from; it != to; ++it) {
            const std::size_t mark = it->find('\0');
            names.push_back(it->substr(0, mark));
            // std::stoi needs no check of its own: Split puts a null byte into a name only before
            // digits that WidthSuffix accepted.
            widths.push_back(mark == std::string::npos ? 0 : std::stoi(it->substr(mark + 1)));
        }
    };
    take(tokens.begin(), bar, m_table.m_inputs, m_table.m_inputWidths);
    take(bar + 1, tokens.end(), m_table.m_outputs, m_table.m_outputWidths);
    if (m_table.m_outputs.empty()) {
        Error(line, "Die Kopfzeile nennt keinen Ausgang.");
    }
    // A set of the names seen so far: a header of many thousand columns is read in linear time.
    for (const auto* names : {&m_table.m_inputs, &m_table.m_outputs}) {
        // Each side gets a fresh set: a name may stand once among the inputs and once among the
        // outputs. The views point into the name lists, which must not change while the set is in
        // use.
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

bool CTestTableReader::ReadBusValue(const std::string& value, bool input, std::size_t column,
                                    int line) {
    const int width =
        CTestTable::WidthOf(input ? m_table.m_inputWidths : m_table.m_outputWidths, column);
    CBusCell cell;
    // Only the fit is checked and the row keeps the text, so the cell is dropped. An input has to
    // be driven with a definite value, which is why x is accepted for outputs alone.
    if (ParseBusCell(value, width, !input, cell)) {
        return true;
    }
    const std::string& name = (input ? m_table.m_inputs : m_table.m_outputs)[column];
    Error(line, std::string(input ? "Der Eingang " : "Der Ausgang ") + name + " (" +
                    std::to_string(width) + " Bit) hat den Wert " + value + "; erlaubt sind " +
                    (input ? "" : "x und ") + "Zahlen von 0 bis " +
                    std::to_string(WidthMask(width)) + ", dezimal, als 0x1F oder als 0b0101" +
                    (input ? "." : ", mit x für beliebige Ziffern."));
    return false;
}

void CTestTableReader::ReadRow(const std::vector<std::string>& tokens, int line) {
    const std::size_t inputs = m_table.m_inputs.size();
    const std::size_t outputs = m_table.m_outputs.size();
    CTestRow row;
    row.line = line;
    row.group = static_cast<int>(m_table.m_groups.size()) - 1;
    row.points = m_nPoints;
    row.hidden = m_bHidden;
    const auto bar = std::find(tokens.begin(), tokens.end(), BAR);
    // Stays at the end when there is no first bar, as bar + 1 would then lie past the end.
    const auto second = bar == tokens.end() ? bar : std::find(bar + 1, tokens.end(), BAR);
    if (bar == tokens.end()) {
        Error(line, "Das | zwischen den Eingängen und den Ausgängen fehlt.");
        return;
    }
    // With no second bar, second is the end and the distance still counts the outputs.
    if (static_cast<std::size_t>(bar - tokens.begin()) != inputs ||
        static_cast<std::size_t>(second - bar - 1) != outputs) {
        Error(line, "Die Zeile braucht " + std::to_string(inputs) + " Eingangs- und " +
                        std::to_string(outputs) + " Ausgangswerte.");
        return;
    }
    // The row "0 1 | 1 | wait 5" has 7 tokens with the second bar at index 4, which leaves 3. The
    // length is tested first, so second[1] and second[2] exist when they are read.
    if (second != tokens.end() &&
        (tokens.end() - second != 3 || second[1] != "wait" || !ParseCount(second[2], row.wait))) {
        Error(line, "Nach dem zweiten | steht wait und die Zahl der Schritte.");
        return;
    }
    bool sound = true;
    for (std::size_t i = 0; i < inputs; ++i) {
        const std::string& value = tokens[i];
        if (CTestTable::WidthOf(m_table.m_inputWidths, i) > 1) {
            // The call stands before && sound so that a row with several faults reports each of
            // them.
            sound = ReadBusValue(value, true, i, line) && sound;
            // Sized at the first bus column and unchanged by later calls. One-bit columns keep an
            // empty string, by which InputText knows to use inputs instead.
            row.busInputs.resize(inputs);
            row.busInputs[i] = value;
            row.inputs.push_back('#');
            continue;
        }
        if (value != "0" && value != "1" && value != "C") {
            Error(line, "Der Eingang " + m_table.m_inputs[i] + " hat den Wert " + value +
                            "; erlaubt sind 0, 1 und C.");
            sound = false;
        }
        // An empty quoted cell has already failed above; the 0 only keeps the columns aligned.
        row.inputs.push_back(value.empty() ? '0' : value[0]);
    }
    for (std::size_t i = 0; i < outputs; ++i) {
        const std::string& value = bar[1 + i];
        if (CTestTable::WidthOf(m_table.m_outputWidths, i) > 1) {
            sound = ReadBusValue(value, false, i, line) && sound;
            row.outputs.push_back(value);
            continue;
        }
        if (!IsOutputValue(value)) {
            Error(line, "Der Ausgang " + m_table.m_outputs[i] + " hat den Wert " + value +
                            "; erlaubt sind 0, 1, x und Zahlen.");
            sound = false;
        }
        row.outputs.push_back(value);
    }
    // A faulty row is dropped whole, so m_rows holds just rows with a checked cell for each
    // column.
    if (sound) {
        m_table.m_rows.push_back(std::move(row));
    }
}
