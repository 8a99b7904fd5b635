/*
 * Reads and writes the cells and headings of a test table as text. ParseBusCell turns a bus cell
 * into a value and a mask of the bits that count. ToText lays out a whole table and builds its
 * headings with Heading, which quotes through QuoteName; that in turn asks WidthSuffix whether a
 * name ends like a width, so that such a name is quoted and not read as a name plus a width.
 */
#include "testing/testtable.h"

#include <algorithm>

#include "sim/busvalue.h"

namespace {

int DigitValue(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

}  // namespace

bool ParseBusCell(const std::string& text, int width, bool dontCare, CBusCell& cell) {
    const std::uint64_t mask = WidthMask(width);
    cell = {};
    if (dontCare && text == "x") {
        return true;
    }
    const bool hex = text.size() > 2 && text.compare(0, 2, "0x") == 0;
    const bool binary = text.size() > 2 && text.compare(0, 2, "0b") == 0;
    if (hex || binary) {
        const int bits = hex ? 4 : 1;
        std::uint64_t care = 0;
        // With x digits allowed, 0x1x on 8 bits gives value 0x10 and care 0xF0, and 0b10x1 gives
        // value 9 and care 13.
        for (std::size_t i = 2; i < text.size(); ++i) {
            const char c = text[i];
            const int digit = DigitValue(c);
            const bool any = dontCare && (c == 'x' || c == 'X');
            if (!any && (digit < 0 || digit >= (1 << bits))) {
                return false;
            }
            // A digit that would push a set or cared-for bit out of 64 does not fit.
            if (((cell.value | care) >> (64 - bits)) != 0) {
                return false;
            }
            cell.value = cell.value << bits | (any ? 0 : static_cast<std::uint64_t>(digit));
            care = care << bits | (any ? 0 : (1u << bits) - 1);
        }
        if ((cell.value & ~mask) != 0) {
            return false;
        }
        // Leading digits beyond the width are zeros (or x) and care for nothing.
        cell.care = care & mask;
        return true;
    }
    // A bare "0x" or "0b" is too short for the branch above and fails here on its letter.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit against 2^64 - 1 before computing it, as unsigned overflow
        // would wrap unnoticed. Twenty digits are let in above because the largest 64-bit value
        // has that many.
        if (value > (~std::uint64_t{0} - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    if ((value & ~mask) != 0) {
        return false;
    }
    // A decimal value leaves no bit open, so all bits of the width count.
    cell = {value, mask};
    return true;
}

int CTestTable::WidthSuffix(const std::string& text) {
    if (text.size() < 4 || text.back() != ']') {
        return 0;
    }
    const std::size_t open = text.rfind('[');
    // The bracket needs a name before it and one or two characters inside: "Q[12]" passes here,
    // while "[8]x]", "AB[]" and "Q[123]" do not. The short digit string also keeps std::stoi in
    // range.
    if (open == std::string::npos || open == 0 || open + 2 >= text.size() ||
        open + 4 < text.size()) {
        return 0;
    }
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') {
        return 0;
    }
    const int width = std::stoi(digits);
    return width <= MAX_BUS_WIDTH ? width : 0;
}

std::string CTestTable::Heading(const std::string& name, int width) {
    return QuoteName(name) + (width > 1 ? "[" + std::to_string(width) + "]" : "");
}

std::string CTestTable::QuoteName(const std::string& name) {
    if (!name.empty() && name.find_first_of(" \t|\"") == std::string::npos && name[0] != '#' &&
        WidthSuffix(name) == 0) {
        return name;
    }
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string CTestTable::ToText(const std::string& comment) const {
    std::string text;
    if (!comment.empty()) {
        text += "# " + comment + "\n";
    }
    if (m_nSettle != DEFAULT_SETTLE) {
        text += "# settle " + std::to_string(m_nSettle) + "\n";
    }
    // Cells are padded to their column's width so that the columns line up.
    std::vector<std::vector<std::string>> cells(1);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        cells[0].push_back(Heading(m_inputs[i], WidthOf(m_inputWidths, i)));
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        cells[0].push_back(Heading(m_outputs[i], WidthOf(m_outputWidths, i)));
    }
    for (const CTestRow& row : m_rows) {
        cells.emplace_back();
        for (std::size_t i = 0; i < row.inputs.size(); ++i) {
            cells.back().push_back(row.InputText(i));
        }
        cells.back().insert(cells.back().end(), row.outputs.begin(), row.outputs.end());
    }
    std::vector<std::size_t> widths(cells[0].size(), 0);
    for (const auto& line : cells) {
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    // Padding reads widths[i], which is sized by the header, so no row may have more cells than
    // there are columns.
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < cells[r].size(); ++i) {
            if (i == m_inputs.size()) {
                line += "| ";
            }
            line += cells[r][i] + std::string(widths[i] - cells[r][i].size(), ' ') + " ";
        }
        // Without outputs the loop does not reach the column that writes the bar, so it is added
        // here.
        if (m_inputs.size() == cells[r].size()) {
            line += "| ";
        }
        // cells[0] is the header, so cells[r] belongs to m_rows[r - 1].
        if (r > 0 && m_rows[r - 1].wait > 0) {
            line += "| wait " + std::to_string(m_rows[r - 1].wait);
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        text += line + "\n";
    }
    return text;
}
