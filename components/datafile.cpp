/*
 * Moves the cells of a RAM or shift register to and from text made of a header line and rows of 0
 * and 1. DataLines gathers pointers to the cells in file order, and writing, reading and filling
 * all walk that one list, so their order cannot drift apart. For a device of another kind the list
 * is empty. Line ends become CR LF only on the way to disk.
 */
#include "components/datafile.h"

#include <vector>

#include "components/sequentialdevice.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "sim/level.h"

namespace {

// The cells of each data line in file order; `Device` is the device, const or not.
template <class Device>
auto DataLines(Device& device) {
    using Cell = decltype(&device.m_ramCells[0][0]);
    // The pointers lead into the device itself, so the lists must not outlive it; writing through
    // one changes the cell directly.
    std::vector<std::vector<Cell>> lines;
    if (device.m_nKind == SEQ_RAM) {
        for (int address = 0; address < RAM_WORDS; ++address) {
            auto& line = lines.emplace_back();
            for (int bit = 0; bit < RAM_BITS; ++bit)
                line.push_back(&device.m_ramCells[bit][address]);
        }
    } else if (device.m_nKind == SEQ_SHIFT_REGISTER) {
        for (int row = 0; row < SHIFT_ROWS; ++row) {
            auto& line = lines.emplace_back();
            for (int stage = 0; stage < SHIFT_STAGES; ++stage) {
                line.push_back(&device.m_shiftCells[stage][row]);
            }
        }
    }
    return lines;
}

// The lines of `text` without their line ends; a final line end starts no further line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Without a final line feed, end is the text size and start lands one past it, which ends
        // the loop; "a\nb" and "a\nb\n" both give two lines.
        start = end + 1;
    }
    return lines;
}

std::string BadCharacterMessage(const std::string& found) {
    return "Fehler in der Datei. \"1\" oder \"0\" erwartet.\n\"" + found + "\" gefunden.";
}

}  // namespace

const char* DataFileHeader(const CSequentialDevice& device) {
    return device.m_nKind == SEQ_RAM ? "RAM" : "Schieberegister";
}

std::string DataFileText(const CSequentialDevice& device) {
    std::string text = std::string(DataFileHeader(device)) + "\n";
    for (const auto& line : DataLines(device)) {
        for (const int* cell : line) {
            if (*cell == LEVEL_HIGH) {
                text += '1';
            } else if (*cell == LEVEL_LOW) {
                text += '0';
            }
        }
        text += '\n';
    }
    return text;
}

std::optional<std::string> ReadDataFileText(CSequentialDevice& device, const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    // The header must match the device's kind exactly, so a RAM file is refused for a shift
    // register before any cell is touched.
    if (lines.empty() || lines.front() != DataFileHeader(device))
        return std::string("Format nicht erkannt.");
    const auto cells = DataLines(device);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A missing line reads as an empty one: the first cell already finds nothing.
        const std::string line = i + 1 < lines.size() ? lines[i + 1] : std::string();
        for (std::size_t c = 0; c < cells[i].size(); ++c) {
            // The zero character marks a line that ended too early and leads to a message with
            // empty quotes. Characters beyond the last cell, and lines beyond the last row, are
            // never looked at.
            const char ch = c < line.size() ? line[c] : '\0';
            if (ch != '0' && ch != '1')
                return BadCharacterMessage(ch == '\0' ? std::string() : std::string(1, ch));
            *cells[i][c] = ch == '1' ? LEVEL_HIGH : LEVEL_LOW;
        }
    }
    return std::nullopt;
}

void FillCells(CSequentialDevice& device, int level) {
    for (const auto& line : DataLines(device)) {
        for (int* cell : line) *cell = level;
    }
}

bool SaveDataFile(const CSequentialDevice& device, const std::filesystem::path& path,
                  std::error_code* error) {
    return ReplaceFileContents(path, ToCrLf(DataFileText(device)), error);
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& path) {
    std::string text;
    if (!ReadTextFile(path.string(), text))
        return std::nullopt;
    return text;
}
