/*
 * Binds the columns of a test table to the switches and outputs of one circuit level, then plays
 * the rows against a simulation and judges each one. The constructor checks names, widths and cell
 * values up front and collects faults in m_errors; once that text is non-empty, RunAll and RunRow
 * return without simulating. RunAll calls Start and hands the rows in order to RunRow, which sets
 * switches, calls Settle between changes and compares what the outputs show. Time advances through
 * Step, which keeps the step counts and notices the deadline.
 */
#include "testing/testrunner.h"

#include <algorithm>
#include <new>

#include "components/iodevice.h"
#include "components/oscillationfinder.h"
#include "model/inputport.h"
#include "sim/bustext.h"
#include "sim/level.h"
#include "sim/simulator.h"
#include "testing/rowfailure.h"

namespace {

constexpr const char SEGMENTS[] = "abcdefg";
constexpr int SEGMENT_COUNT = 7;
// Stands for an expected value that matches everything. It has to lie outside what ParseExpected
// yields for a real value; numbers and segment masks are never negative.
constexpr int ANY = -1;
constexpr int NUMBER_DISPLAY_MAX = 15;

bool IsInputKind(int kind) {
    return kind == DEVICE_SWITCH;
}

bool IsOutputKind(int kind) {
    return kind == DEVICE_LED || kind == DEVICE_NUMBER_DISPLAY || kind == DEVICE_SEVEN_SEGMENT ||
           kind == DEVICE_OUTPUT_PIN;
}

// At most three digits pass, so std::stoi sees no more than 999. Leading zeros are taken: with max
// 15, "007" gives 7, while "16" is parsed into value but returns false.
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

// What a bus output shows: what its input carries.
CBusValue BusShown(const CIoDevice* device) {
    return device->m_inputs.front()->GetBus();
}

// Looks through the whole tree below the level, so a clock inside a nested part counts as well.
// The level passed in is not tested itself.
bool HoldsClock(const CComponent* level) {
    for (const CComponent* child : level->m_children) {
        const auto* device = KindCast<CIoDevice>(child);
        if ((device != nullptr && device->m_nKind == DEVICE_CLOCK) || HoldsClock(child)) {
            return true;
        }
    }
    return false;
}

// The deadline is looked at every so many steps: the clock costs more than a step.
constexpr long long DEADLINE_STRIDE = 64;

}  // namespace

CTestRunner::CTestRunner(const CTestTable& table, CComponent* level)
    : m_table(table), m_pLevel(level), m_nEventLimit(DEFAULT_EVENT_LIMIT) {
    const auto bind = [this](const std::vector<std::string>& names, const std::vector<int>& widths,
                             bool (*fits)(int), const char* none, const char* several,
                             std::vector<CIoDevice*>& devices) {
        for (std::size_t column = 0; column < names.size(); ++column) {
            const std::string& name = names[column];
            CIoDevice* found = nullptr;
            int count = 0;
            const auto find = [&](const std::string& wanted) {
                for (CComponent* child : m_pLevel->m_children) {
                    auto* device = KindCast<CIoDevice>(child);
                    if (device != nullptr && fits(device->m_nKind) && device->GetName() == wanted) {
                        found = device;
                        ++count;
                    }
                }
            };
            find(name);
            // A heading such as "Q[2]" named a part of that very name before columns had
            // widths; with none called "Q" it still does.
            const int width = column < widths.size() ? widths[column] : 0;
            // The literal reading is tried only when no part has the plain name. For a heading
            // Q[2] with no part "Q", a part called "Q[2]" is taken and remembered in m_literal,
            // because its own bus width need not be 2.
            if (count == 0 && width > 0) {
                find(name + "[" + std::to_string(width) + "]");
                if (count == 1) {
                    m_literal.push_back(found);
                }
            }
            if (count != 1) {
                m_errors += At(m_table.m_nHeaderLine) + (count == 0 ? none : several) +
                            " mit dem Namen " + name + ".\n";
            }
            // A label's name is its text: it names no part.
            const auto carries = [&name](CComponent* c) {
                const auto* label = KindCast<CIoDevice>(c);
                return (label == nullptr || label->m_nKind != DEVICE_LABEL) && c->GetName() == name;
            };
            // A part of the wrong kind with this name still gives an error, but the name is not
            // missing: m_missing takes just names that nothing except a label carries.
            if (count == 0 &&
                std::none_of(m_pLevel->m_children.begin(), m_pLevel->m_children.end(), carries)) {
                m_missing.push_back(name);
            }
            // Each column pushes exactly one entry, nullptr on a fault, so that devices[i] stays
            // the part of column i.
            devices.push_back(count == 1 ? found : nullptr);
        }
    };
    bind(m_table.m_inputs, m_table.m_inputWidths, IsInputKind, "Kein Schalter", "Mehrere Schalter",
         m_inputs);
    bind(m_table.m_outputs, m_table.m_outputWidths, IsOutputKind,
         "Keine LED, Anzeige und kein Ausgangspin", "Mehrere Ausgänge", m_outputs);
    // Faulty columns left a nullptr in the device lists, and the code below dereferences them.
    if (!m_errors.empty()) {
        return;
    }
    CheckWidths();
    if (!m_errors.empty()) {
        return;
    }
    m_bFreeRunning = HoldsClock(m_pLevel);
    // Every cell is tried against its part now, so that RunRow can use the values without checking
    // them again.
    for (const CTestRow& row : m_table.m_rows) {
        for (std::size_t i = 0; i < m_inputs.size(); ++i) {
            CBusCell cell;
            const int width = m_inputs[i]->GetBusWidth();
            const std::string text = row.InputText(i);
            // A column read as a bus that names a one-bit switch takes 0 and 1.
            if (width == 1 && row.inputs[i] == '#' && text != "0" && text != "1") {
                m_errors += At(row.line) + "Der Eingang " + m_table.m_inputs[i] + " hat den Wert " +
                            text + "; erlaubt sind 0, 1 und C.\n";
            } else if (width > 1 && !ParseBusCell(text, width, false, cell)) {
                m_errors +=
                    At(row.line) + m_table.m_inputs[i] + " kann " + text + " nicht annehmen.\n";
            }
        }
        // This reference and the next point at entries just added for the row, so m_expected and
        // m_expectedBus must not grow again before the row is done.
        std::vector<int>& expected = m_expected.emplace_back();
        std::vector<CBusCell>& expectedBus = m_expectedBus.emplace_back(m_outputs.size());
        for (std::size_t i = 0; i < m_outputs.size(); ++i) {
            const int width = m_outputs[i]->GetBusWidth();
            if (width > 1) {
                // A placeholder that keeps the index equal to the output column; the bus cell
                // beside it holds the real expectation.
                expected.push_back(ANY);
                if (!ParseBusCell(row.outputs[i], width, true, expectedBus[i])) {
                    m_errors += At(row.line) + m_table.m_outputs[i] + " kann " + row.outputs[i] +
                                " nicht zeigen.\n";
                }
                continue;
            }
            if (!ParseExpected(m_outputs[i], row.outputs[i], expected.emplace_back())) {
                m_errors += At(row.line) + m_table.m_outputs[i] + " kann " + row.outputs[i] +
                            " nicht zeigen.\n";
            }
        }
    }
}

void CTestRunner::CheckWidths() {
    const auto check = [this](const std::vector<std::string>& names, const std::vector<int>& widths,
                              const std::vector<CIoDevice*>& devices) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const int width = devices[i]->GetBusWidth();
            // A part found under its literal name is exempt, as the number in its heading belongs
            // to the name. For the others WidthOf turns a missing width into 1, so a heading D
            // over an 8-bit part is a fault, as is D[8] over a 4-bit part.
            const bool literal =
                std::find(m_literal.begin(), m_literal.end(), devices[i]) != m_literal.end();
            if (!literal && width != CTestTable::WidthOf(widths, i)) {
                m_errors += At(m_table.m_nHeaderLine) + names[i] + " hat " + std::to_string(width) +
                            " Bit; die Kopfzeile nennt es " + CTestTable::Heading(names[i], width) +
                            ".\n";
            }
        }
    };
    check(m_table.m_inputs, m_table.m_inputWidths, m_inputs);
    check(m_table.m_outputs, m_table.m_outputWidths, m_outputs);
}

// Encodes the text the way m_nState holds it, so that RunRow can compare plain integers. Bus
// outputs do not come here; the constructor sends them to ParseBusCell.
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
            // Segment a is bit 0 and g is bit 6, so "bc" gives 2 | 4 = 6 and "cb" the same. A
            // letter given twice is refused, as its bit is already set.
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
    if (const int width = device->GetBusWidth(); width > 1) {
        return BusHex(BusShown(device), width);
    }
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

// Each call uses a new simulator, while the switches belong to the level and are reset by Start.
// The row during which the deadline passes is dropped, since it may have been cut short; the rows
// finished before it are returned.
std::vector<CRowResult> CTestRunner::RunAll() {
    std::vector<CRowResult> results;
    if (!m_errors.empty()) {
        return results;
    }
    CSimulator sim;
    sim.SetEventLimit(m_nEventLimit);
    // The simulation runs on the objects, so every event's target is a component.
    m_pFinder = std::make_shared<COscillationFinder>();
    m_pFinder->Attach(sim);
    // Memory running out stops the simulation as the event limit does: the rows left are
    // checked against the levels as they stand, and the program goes on.
    try {
        Start(sim);
    } catch (const std::bad_alloc&) {
        sim.StopOutOfMemory();
    }
    for (std::size_t row = 0; row < m_table.m_rows.size() && !m_bTimedOut; ++row) {
        CRowResult result;
        try {
            result = RunRow(sim, row);
        } catch (const std::bad_alloc&) {
            // The row is run again from its beginning. Switches already at their wanted level are
            // left alone by SetSwitch, so the repeat does not flip them back.
            sim.StopOutOfMemory();
            result = RunRow(sim, row);
        }
        if (!m_bTimedOut) {
            results.push_back(std::move(result));
        }
    }
    m_pFinder->Detach(sim);
    m_pFinder.reset();
    return results;
}

void CTestRunner::ResetSwitches() {
    for (CComponent* child : m_pLevel->m_children) {
        if (child->GetKind() == ComponentKind::SWITCH) {
            // Only the fields are written and nothing is driven, so the level must be evaluated
            // afterwards, as Start does.
            static_cast<CIoDevice*>(child)->m_nState = 0;
            static_cast<CIoDevice*>(child)->m_nBits = 0;
        }
    }
}

void CTestRunner::Start(CSimulator& sim) {
    ResetSwitches();
    m_nSteps = 0;
    m_bTimedOut = false;
    // Start takes no step itself: whatever this evaluation schedules is still pending when the
    // first row sets its inputs, and both settle together.
    m_pLevel->Simulate(&sim);
}

std::vector<std::string> CTestRunner::GetNamesOnLevel() const {
    std::vector<std::string> names;
    for (CComponent* child : m_pLevel->m_children) {
        auto* device = KindCast<CIoDevice>(child);
        if (device != nullptr && (IsInputKind(device->m_nKind) || IsOutputKind(device->m_nKind))) {
            const std::string name = device->GetName();
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
    }
    return names;
}

bool CTestRunner::Step(CSimulator& sim) {
    if (sim.IsOverBudget()) {
        return false;
    }
    sim.Advance();
    sim.Deliver();
    ++m_nSteps;
    ++m_nRowSteps;
    // m_nSteps runs on across rows, so the clock is read at steps 64, 128 and so on even if no row
    // is that long. The step that finds the deadline passed still returns true; callers have to
    // look at m_bTimedOut.
    if (m_bDeadline && m_nSteps % DEADLINE_STRIDE == 0 &&
        std::chrono::steady_clock::now() >= m_deadline) {
        m_bTimedOut = true;
    }
    return true;
}

bool CTestRunner::Settle(CSimulator& sim) {
    // The budget of m_nSettle applies to each call, so a row with one pulse can use it three
    // times. With nothing pending the loop takes no step and the circuit counts as settled.
    for (int tick = 0; tick < m_table.m_nSettle && sim.GetPendingCount() > 0 && !m_bTimedOut;
         ++tick) {
        if (!Step(sim)) {
            break;
        }
    }
    const bool settled = sim.GetPendingCount() == 0;
    m_bRowSettled = m_bRowSettled && settled;
    return settled;
}

// As a click in the simulation: the switch flips and drives its new level at once.
void CTestRunner::SetSwitch(CSimulator& sim, CIoDevice* device, int state) {
    if (device->m_nState != state) {
        device->Activate();
        device->Simulate(&sim);
    }
}

void CTestRunner::SetSwitchRow(CSimulator& sim, CIoDevice* device, std::uint64_t bits) {
    if (device->m_nBits != bits) {
        device->SetBits(bits);
        device->Simulate(&sim);
    }
}

CRowResult CTestRunner::RunRow(CSimulator& sim, std::size_t row) {
    if (!m_errors.empty() || row >= m_table.m_rows.size()) {
        CRowResult none;
        none.row = row;
        return none;
    }
    const CTestRow& wanted = m_table.m_rows[row];
    m_nRowSteps = 0;
    m_bRowSettled = true;
    const bool stoppedBefore = sim.IsOverBudget();
    if (m_pFinder) {
        m_pFinder->Clear();
    }
    // All plain values are set before any step is taken. In a row "1 C" the data therefore get
    // their own settle before the pulse begins.
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (m_inputs[i]->GetBusWidth() > 1) {
            CBusCell cell;
            ParseBusCell(wanted.InputText(i), m_inputs[i]->GetBusWidth(), false, cell);
            SetSwitchRow(sim, m_inputs[i], cell.value);
        } else if (wanted.inputs[i] == '#') {
            // The heading gave a width but names a one-bit part, found by its literal name; the
            // constructor let only 0 and 1 through.
            SetSwitch(sim, m_inputs[i], wanted.InputText(i) == "1" ? 1 : 0);
        } else if (wanted.inputs[i] != 'C') {
            SetSwitch(sim, m_inputs[i], wanted.inputs[i] - '0');
        }
    }
    // Any settle of the row that ran out of budget leaves the row unsettled.
    bool settled = Settle(sim);
    // Pulses run one after another in column order, each settling high and then low. Settle stands
    // left of && so that it is called even after an earlier one failed. The switch ends at 0, and
    // the next row starts from there.
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (wanted.inputs[i] == 'C') {
            SetSwitch(sim, m_inputs[i], 1);
            settled = Settle(sim) && settled;
            SetSwitch(sim, m_inputs[i], 0);
            settled = Settle(sim) && settled;
        }
    }
    const long long unsettledAt = m_nSteps;
    // The wait counts steps, not events: unlike Settle it goes on when nothing is pending.
    for (int tick = 0; tick < wanted.wait && !m_bTimedOut && Step(sim); ++tick) {
    }
    CRowResult result;
    result.row = row;
    result.stopped = sim.IsOverBudget();
    result.steps = m_nRowSteps;
    result.settled = m_bRowSettled && !result.stopped;
    // A stopped simulation shows levels that no longer follow the inputs.
    result.passed = !result.stopped;
    if (!settled && !m_bFreeRunning && !m_bTimedOut && !result.stopped) {
        result.failure = rowfailure::NotAtRest(unsettledAt);
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        result.seen.push_back(ShownValue(m_outputs[i]));
        if (m_outputs[i]->GetBusWidth() > 1) {
            // Every bit that counts is defined and as expected.
            const CBusCell& cell = m_expectedBus[row][i];
            const CBusValue shown = BusShown(m_outputs[i]);
            // With 0x1x expected on 8 bits, value is 0x10 and care 0xF0. A shown 0x1A passes,
            // since 0x0A & 0xF0 is 0; 0x2A fails with 0x3A & 0xF0 = 0x30. An undefined or open bit
            // matters only where care is set.
            result.passed = result.passed && ((shown.undefined | shown.open) & cell.care) == 0 &&
                            ((shown.value ^ cell.value) & cell.care) == 0;
            continue;
        }
        const int expected = m_expected[row][i];
        result.passed = result.passed && (expected == ANY || expected == m_outputs[i]->m_nState);
    }
    if (result.stopped) {
        // Only the row the simulation stopped in ran at all; the later ones say where.
        result.failure = stoppedBefore ? rowfailure::NotRun(m_nStoppedLine)
                                       : rowfailure::Stopped(result.steps, m_nEventLimit);
        if (!stoppedBefore) {
            m_nStoppedLine = wanted.line;
        }
    }
    result.passed = result.passed && result.failure.empty();
    if (m_pFinder && !result.settled && !stoppedBefore) {
        if (result.stopped) {
            m_pFinder->NotePending(sim);
        }
        result.unrest = COscillationFinder::Describe(m_pFinder->Find());
    }
    if (!result.passed) {
        // On a level with a clock, missing rest is no failure by itself, so the text is still
        // empty here; it is added once a value is wrong, as it may explain why.
        if (result.failure.empty() && !result.settled) {
            result.failure = rowfailure::Restless(m_table.m_nSettle);
        }
        if (!result.unrest.empty()) {
            result.failure += " " + result.unrest;
        }
    }
    return result;
}

std::string CTestRunner::DescribeInputs(std::size_t row) const {
    std::string text;
    for (std::size_t i = 0; i < m_table.m_inputs.size(); ++i) {
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(m_table.m_inputs[i]) + "=" +
                m_table.m_rows[row].InputText(i);
    }
    return text;
}

std::string CTestRunner::DescribeOutputs(std::size_t row,
                                         const std::vector<std::string>& seen) const {
    std::string text;
    for (std::size_t i = 0; i < m_table.m_outputs.size(); ++i) {
        // A non-empty seen needs one entry for each output column, as RunRow fills it.
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(m_table.m_outputs[i]) + "=" +
                (seen.empty() ? m_table.m_rows[row].outputs[i] : seen[i]);
    }
    return text;
}
