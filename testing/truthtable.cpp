/*
 * Builds a level's truth table by running it. Make settles the columns, refuses tables that are
 * too large, and writes one row per input combination with placeholder outputs. CTestRunner then
 * simulates these rows, and what the outputs showed replaces the placeholders. Widths underlies
 * both the bit count and the split of each row number into column values, so the two must keep
 * agreeing.
 */
#include "testing/truthtable.h"

#include <algorithm>

#include "components/iodevice.h"
#include "sim/bustext.h"
#include "sim/simulator.h"

namespace {

// The width of each named column's part (switches for inputs, else outputs); 0 where the
// name is not one part's, which the runner then names.
std::vector<int> Widths(CComponent* level, const std::vector<std::string>& names, bool inputs) {
    std::vector<int> widths;
    for (const std::string& name : names) {
        const CIoDevice* found = nullptr;
        int count = 0;
        for (CComponent* child : level->m_children) {
            const auto* device = KindCast<CIoDevice>(child);
            // With `inputs` true only switches match; with false everything but switches does,
            // less the three kinds excluded here.
            if (device != nullptr && device->GetName() == name &&
                (device->m_nKind == DEVICE_SWITCH) == inputs && device->m_nKind != DEVICE_LABEL &&
                device->m_nKind != DEVICE_CLOCK && device->m_nKind != DEVICE_INPUT_PIN) {
                found = device;
                ++count;
            }
        }
        // A one-bit part also gives 0, like a missing or doubled name. `found` is read only when
        // count is 1, so it is never null there.
        widths.push_back(count == 1 && found->GetBusWidth() > 1 ? found->GetBusWidth() : 0);
    }
    return widths;
}

}  // namespace

void CTruthTable::DefaultColumns(const CComponent* level, std::vector<std::string>* inputs,
                                 std::vector<std::string>* outputs) {
    for (const CComponent* child : level->m_children) {
        const auto* device = KindCast<CIoDevice>(child);
        // Columns are addressed by name, so a part without one cannot become a column.
        if (device == nullptr || device->GetName().empty()) {
            continue;
        }
        const ComponentKind kind = device->GetKind();
        if (kind == ComponentKind::SWITCH && inputs != nullptr) {
            inputs->push_back(device->GetName());
        } else if ((kind == ComponentKind::LED || kind == ComponentKind::NUMBER_DISPLAY ||
                    kind == ComponentKind::SEVEN_SEGMENT || kind == ComponentKind::OUTPUT_PIN) &&
                   outputs != nullptr) {
            outputs->push_back(device->GetName());
        }
    }
}

std::size_t CTruthTable::InputBits(CComponent* level, const std::vector<std::string>& inputs) {
    std::size_t bits = 0;
    for (const int width : Widths(level, inputs, true)) {
        // Width 0 still takes one bit: widths 0 and 4 make 5 bits.
        bits += static_cast<std::size_t>(std::max(width, 1));
    }
    return bits;
}

bool CTruthTable::Make(CComponent* level, std::vector<std::string> inputs,
                       std::vector<std::string> outputs, CTestTable& table, std::string& error,
                       std::size_t eventLimit, std::vector<CRowResult>* results) {
    // Defaults are appended only to an empty list; a null pointer protects names the caller gave.
    DefaultColumns(level, inputs.empty() ? &inputs : nullptr, outputs.empty() ? &outputs : nullptr);
    if (inputs.size() > MAX_INPUTS) {
        error = "Die Tabelle hätte " + std::to_string(inputs.size()) + " Eingänge; höchstens " +
                std::to_string(MAX_INPUTS) + " sind möglich.\n";
        return false;
    }
    // A bus column counts with its bits: the rows run through all their combinations.
    const std::vector<int> inputWidths = Widths(level, inputs, true);
    const std::size_t bits = InputBits(level, inputs);
    if (bits > MAX_INPUTS) {
        error = "Die Tabelle hätte " + std::to_string(bits) + " Eingangsbits; höchstens " +
                std::to_string(MAX_INPUTS) + " sind möglich.\n";
        return false;
    }
    if (outputs.empty()) {
        error = "Die Schaltung hat keinen benannten Ausgang (LED, Anzeige, Ausgangspin).\n";
        return false;
    }
    // Until here a refusal leaves the caller's table untouched; after a runner fault it holds the
    // rows with placeholders.
    table = CTestTable();
    table.m_inputs = inputs;
    table.m_outputs = outputs;
    table.m_inputWidths = inputWidths;
    table.m_outputWidths = Widths(level, outputs, false);
    // The check above keeps this to 65536 rows at most; without inputs there is a single row.
    const std::size_t combinations = std::size_t{1} << bits;
    for (std::size_t value = 0; value < combinations; ++value) {
        CTestRow& row = table.m_rows.emplace_back();
        // Counts the bits below the current column, taken from the top so that the first input is
        // the most significant. With a one-bit column before a four-bit one, value 19 (10011)
        // gives 1, then 3. The widths must add up to `bits`, or this unsigned count would wrap.
        std::size_t left = bits;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const int width = CTestTable::WidthOf(inputWidths, i);
            left -= static_cast<std::size_t>(width);
            const std::uint64_t part = (value >> left) & WidthMask(width);
            if (width > 1) {
                row.busInputs.resize(inputs.size());
                row.busInputs[i] = BusHex(BusOfBits(part, width), width);
                // The mark keeps one character per column, so position i still belongs to input i;
                // the value itself is in busInputs.
                row.inputs.push_back('#');
            } else {
                row.inputs.push_back(part != 0 ? '1' : '0');
            }
        }
        // A row for which the runner returns no result keeps these.
        row.outputs.assign(outputs.size(), "x");
    }
    CTestRunner runner(table, level);
    error = runner.GetErrors();
    if (!error.empty()) {
        return false;
    }
    runner.SetEventLimit(eventLimit);
    const std::vector<CRowResult> rows = runner.RunAll();
    for (const CRowResult& result : rows) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            std::string seen = result.seen[i];
            if (CTestTable::WidthOf(table.m_outputWidths, i) > 1) {
                // A hex digit with an unknown bit becomes a digit that may be anything.
                for (std::size_t d = 2; d < seen.size(); ++d) {
                    seen[d] = seen[d] == 'X' || seen[d] == 'Z' ? 'x' : seen[d];
                }
            }
            // Rows are matched by the result's own row number, not by its place in the list.
            table.m_rows[result.row].outputs[i] = seen == "U" || seen == "Z" ? "x" : seen;
        }
    }
    // The caller gets the raw values, since the changes above were made to copies.
    if (results != nullptr) {
        *results = rows;
    }
    return true;
}
