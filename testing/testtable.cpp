#include "testing/testtable.h"

#include <algorithm>

std::string CTestTable::QuoteName(const std::string& name) {
    if (!name.empty() && name.find_first_of(" \t|\"") == std::string::npos && name[0] != '#') {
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
    for (const std::string& name : m_inputs) {
        cells[0].push_back(QuoteName(name));
    }
    for (const std::string& name : m_outputs) {
        cells[0].push_back(QuoteName(name));
    }
    for (const CTestRow& row : m_rows) {
        cells.emplace_back();
        for (const char value : row.inputs) {
            cells.back().emplace_back(1, value);
        }
        cells.back().insert(cells.back().end(), row.outputs.begin(), row.outputs.end());
    }
    std::vector<std::size_t> widths(cells[0].size(), 0);
    for (const auto& line : cells) {
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < cells[r].size(); ++i) {
            if (i == m_inputs.size()) {
                line += "| ";
            }
            line += cells[r][i] + std::string(widths[i] - cells[r][i].size(), ' ') + " ";
        }
        if (m_inputs.size() == cells[r].size()) {
            line += "| ";
        }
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
