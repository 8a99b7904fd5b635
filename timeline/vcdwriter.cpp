/*
 * Writes signals as a Value Change Dump, the text format that waveform viewers read. The
 * constructor writes the head; scopes and variables must be declared before the first Write, which
 * closes the definitions and dumps the starting values. Later calls write only the variables whose
 * text has changed. Values are matched to variables by the index that Declare returned.
 */
#include "timeline/vcdwriter.h"

#include "sim/bustext.h"
#include "sim/level.h"

namespace {

char LevelChar(int level) {
    switch (level) {
        case LEVEL_LOW:
            return '0';
        case LEVEL_HIGH:
            return '1';
        case LEVEL_UNDEFINED:
            return 'x';
        default:
            return level < 0 ? 'x' : 'z';
    }
}

// The identifier code of the n-th variable: printable characters from "!" to "~".
std::string Code(std::size_t n) {
    std::string code;
    do {
        // The lowest digit comes first: 0 gives !, 93 gives ~, and 94 gives ! followed by a double
        // quote.
        code += static_cast<char>('!' + n % 94);
        n /= 94;
    } while (n > 0);
    return code;
}

}  // namespace

CVcdWriter::CVcdWriter(std::ostream& out) : m_out(out) {
    m_out << "$version tavsim $end\n$timescale 1 ms $end\n";
}

std::string CVcdWriter::Identifier(const std::string& text) {
    std::string result;
    for (const char c : text) {
        // Without the cast, bytes of UTF-8 letters could be negative and would be taken for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        result += byte <= ' ' || byte == 0x7F ? '_' : c;
    }
    return result;
}

void CVcdWriter::Comment(const std::string& text) {
    // "$end" inside the text would end the comment early.
    std::string safe;
    for (std::size_t i = 0; i < text.size(); ++i) {
        safe += text.compare(i, 4, "$end") == 0 ? '_' : text[i];
    }
    m_out << "$comment " << safe << " $end\n";
}

void CVcdWriter::BeginScope(const std::string& name) {
    m_out << "$scope module " << name << " $end\n";
}

void CVcdWriter::EndScope() {
    m_out << "$upscope $end\n";
}

std::size_t CVcdWriter::Declare(const std::string& name, int width) {
    m_variables.push_back({Code(m_variables.size()), width, {}});
    m_out << "$var wire " << width << " " << m_variables.back().code << " " << name << " $end\n";
    return m_variables.size() - 1;
}

std::string CVcdWriter::ValueText(const Variable& variable, int value, const CBusValue* bus) const {
    if (variable.width == 1) {
        return std::string(1, LevelChar(value)) + variable.code;
    }
    // One x is enough for the whole width, because a reader extends it to the left.
    if (value < 0) {
        return "bx " + variable.code;
    }
    if (bus != nullptr) {
        std::string bits = BusBits(*bus, variable.width);
        // Leading zeros may go while a 0 or 1 follows: a reader extends with the leftmost.
        std::size_t zeros = 0;
        // 00001010 becomes 1010 and 0000 becomes 0, but 0x01 keeps its zero, since x01 would be
        // extended with x.
        while (zeros + 1 < bits.size() && bits[zeros] == '0' &&
               (bits[zeros + 1] == '0' || bits[zeros + 1] == '1')) {
            ++zeros;
        }
        return "b" + bits.substr(zeros) + " " + variable.code;
    }
    std::string bits;
    // The body runs at least once, so 0 gives one digit; 5 gives 101.
    do {
        bits.insert(bits.begin(), static_cast<char>('0' + (value & 1)));
        value >>= 1;
    } while (value > 0);
    return "b" + bits + " " + variable.code;
}

void CVcdWriter::Write(int time, const std::vector<int>& values) {
    Write(time, values, {});
}

void CVcdWriter::Write(int time, const std::vector<int>& values,
                       const std::vector<CBusValue>& buses) {
    std::string changes;
    for (std::size_t i = 0; i < m_variables.size() && i < values.size(); ++i) {
        Variable& variable = m_variables[i];
        // A variable beyond the end of the buses is written from its int.
        std::string text = ValueText(variable, values[i], i < buses.size() ? &buses[i] : nullptr);
        if (text != variable.last) {
            changes += text;
            changes += '\n';
            variable.last = std::move(text);
        }
    }
    // No variable has a last text yet, so the first call dumps each one that has a value.
    if (!m_bStarted) {
        m_out << "$enddefinitions $end\n#" << time << "\n$dumpvars\n" << changes << "$end\n";
        m_bStarted = true;
        m_nLastTime = time;
        return;
    }
    if (changes.empty()) {
        return;
    }
    // Calls with the same time share one time mark. Times must not decrease, as the format needs
    // them in order.
    if (time != m_nLastTime) {
        m_out << "#" << time << "\n";
        m_nLastTime = time;
    }
    m_out << changes;
}
