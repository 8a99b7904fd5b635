#include "testing/testrunner.h"

#include "components/iodevice.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

constexpr const char SEGMENTS[] = "abcdefg";
constexpr int SEGMENT_COUNT = 7;
constexpr int ANY = -1;
constexpr int NUMBER_DISPLAY_MAX = 15;

bool IsInputKind(int kind) {
    return kind == DEVICE_SWITCH;
}

bool IsOutputKind(int kind) {
    return kind == DEVICE_LED || kind == DEVICE_NUMBER_DISPLAY || kind == DEVICE_SEVEN_SEGMENT ||
           kind == DEVICE_OUTPUT_PIN;
}

bool ParseNumber(const std::string& text, int max, int& value) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return value <= max;
}

// A table made in memory has no lines to name.
std::string At(int line) {
    return line > 0 ? "Zeile " + std::to_string(line) + ": " : std::string();
}

}  // namespace

CTestRunner::CTestRunner(const CTestTable& table, CComponent* level)
    : m_table(table), m_pLevel(level) {
    const auto bind = [this](const std::vector<std::string>& names, bool (*fits)(int),
                             const char* none, const char* several,
                             std::vector<CIoDevice*>& devices) {
        for (const std::string& name : names) {
            CIoDevice* found = nullptr;
            int count = 0;
            for (CComponent* child : m_pLevel->m_children) {
                auto* device = KindCast<CIoDevice>(child);
                if (device != nullptr && fits(device->m_nKind) && device->GetName() == name) {
                    found = device;
                    ++count;
                }
            }
            if (count != 1) {
                m_errors += At(m_table.m_nHeaderLine) + (count == 0 ? none : several) +
                            " mit dem Namen " + name + ".\n";
            }
            devices.push_back(count == 1 ? found : nullptr);
        }
    };
    bind(m_table.m_inputs, IsInputKind, "Kein Schalter", "Mehrere Schalter", m_inputs);
    bind(m_table.m_outputs, IsOutputKind, "Keine LED, Anzeige und kein Ausgangspin",
         "Mehrere Ausgänge", m_outputs);
    if (!m_errors.empty()) {
        return;
    }
    for (const CTestRow& row : m_table.m_rows) {
        std::vector<int>& expected = m_expected.emplace_back();
        for (std::size_t i = 0; i < m_outputs.size(); ++i) {
            if (!ParseExpected(m_outputs[i], row.outputs[i], expected.emplace_back())) {
                m_errors += At(row.line) + m_table.m_outputs[i] + " kann " + row.outputs[i] +
                            " nicht zeigen.\n";
            }
        }
    }
}

bool CTestRunner::ParseExpected(const CIoDevice* device, const std::string& text, int& value) {
    value = ANY;
    if (text == "x") {
        return true;
    }
    switch (device->m_nKind) {
        case DEVICE_NUMBER_DISPLAY:
            return ParseNumber(text, NUMBER_DISPLAY_MAX, value);
        case DEVICE_SEVEN_SEGMENT:
            value = 0;
            if (text == "-") {
                return true;
            }
            for (const char c : text) {
                if (c < 'a' || c >= 'a' + SEGMENT_COUNT || (value & (1 << (c - 'a'))) != 0) {
                    return false;
                }
                value |= 1 << (c - 'a');
            }
            return true;
        default:
            value = text == "0" ? LEVEL_LOW : text == "1" ? LEVEL_HIGH : ANY;
            return value != ANY;
    }
}

std::string CTestRunner::ShownValue(const CIoDevice* device) {
    const int state = device->m_nState;
    switch (device->m_nKind) {
        case DEVICE_NUMBER_DISPLAY:
            return std::to_string(state);
        case DEVICE_SEVEN_SEGMENT: {
            std::string lit;
            for (int i = 0; i < SEGMENT_COUNT; ++i) {
                if ((state & (1 << i)) != 0) {
                    lit += SEGMENTS[i];
                }
            }
            return lit.empty() ? "-" : lit;
        }
        default:
            return state == LEVEL_LOW    ? "0"
                   : state == LEVEL_HIGH ? "1"
                   : state == LEVEL_OPEN ? "Z"
                                         : "U";
    }
}

std::vector<CRowResult> CTestRunner::RunAll() {
    std::vector<CRowResult> results;
    if (!m_errors.empty()) {
        return results;
    }
    CSimulator sim;
    Start(sim);
    for (std::size_t row = 0; row < m_table.m_rows.size(); ++row) {
        results.push_back(RunRow(sim, row));
    }
    return results;
}

void CTestRunner::ResetSwitches() {
    for (CComponent* child : m_pLevel->m_children) {
        if (child->GetKind() == ComponentKind::SWITCH) {
            static_cast<CIoDevice*>(child)->m_nState = 0;
        }
    }
}

void CTestRunner::Start(CSimulator& sim) {
    ResetSwitches();
    m_pLevel->Simulate(&sim);
}

void CTestRunner::Settle(CSimulator& sim) {
    for (int tick = 0; tick < m_table.m_nSettle && sim.GetPendingCount() > 0; ++tick) {
        sim.Advance();
        sim.Deliver();
    }
}

// As a click in the simulation: the switch flips and drives its new level at once.
void CTestRunner::SetSwitch(CSimulator& sim, CIoDevice* device, int state) {
    if (device->m_nState != state) {
        device->Activate();
        device->Simulate(&sim);
    }
}

CRowResult CTestRunner::RunRow(CSimulator& sim, std::size_t row) {
    if (!m_errors.empty() || row >= m_table.m_rows.size()) {
        return {row, false, {}};
    }
    const CTestRow& wanted = m_table.m_rows[row];
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (wanted.inputs[i] != 'C') {
            SetSwitch(sim, m_inputs[i], wanted.inputs[i] - '0');
        }
    }
    Settle(sim);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (wanted.inputs[i] == 'C') {
            SetSwitch(sim, m_inputs[i], 1);
            Settle(sim);
            SetSwitch(sim, m_inputs[i], 0);
            Settle(sim);
        }
    }
    for (int tick = 0; tick < wanted.wait; ++tick) {
        sim.Advance();
        sim.Deliver();
    }
    CRowResult result;
    result.row = row;
    result.passed = true;
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        result.seen.push_back(ShownValue(m_outputs[i]));
        const int expected = m_expected[row][i];
        result.passed = result.passed && (expected == ANY || expected == m_outputs[i]->m_nState);
    }
    return result;
}

std::string CTestRunner::DescribeInputs(std::size_t row) const {
    std::string text;
    for (std::size_t i = 0; i < m_table.m_inputs.size(); ++i) {
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(m_table.m_inputs[i]) + "=" +
                m_table.m_rows[row].inputs[i];
    }
    return text;
}

std::string CTestRunner::DescribeOutputs(std::size_t row,
                                         const std::vector<std::string>& seen) const {
    std::string text;
    for (std::size_t i = 0; i < m_table.m_outputs.size(); ++i) {
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(m_table.m_outputs[i]) + "=" +
                (seen.empty() ? m_table.m_rows[row].outputs[i] : seen[i]);
    }
    return text;
}
