#include "testing/truthtable.h"

#include "components/iodevice.h"
#include "sim/simulator.h"

void CTruthTable::DefaultColumns(const CComponent* level, std::vector<std::string>* inputs,
                                 std::vector<std::string>* outputs) {
    for (const CComponent* child : level->m_children) {
        const auto* device = KindCast<CIoDevice>(child);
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

bool CTruthTable::Make(CComponent* level, std::vector<std::string> inputs,
                       std::vector<std::string> outputs, CTestTable& table, std::string& error,
                       std::size_t eventLimit, std::vector<CRowResult>* results) {
    DefaultColumns(level, inputs.empty() ? &inputs : nullptr, outputs.empty() ? &outputs : nullptr);
    if (inputs.size() > MAX_INPUTS) {
        error = "Die Tabelle hätte " + std::to_string(inputs.size()) + " Eingänge; höchstens " +
                std::to_string(MAX_INPUTS) + " sind möglich.\n";
        return false;
    }
    if (outputs.empty()) {
        error = "Die Schaltung hat keinen benannten Ausgang (LED, Anzeige, Ausgangspin).\n";
        return false;
    }
    table = CTestTable();
    table.m_inputs = inputs;
    table.m_outputs = outputs;
    const std::size_t combinations = std::size_t{1} << inputs.size();
    for (std::size_t value = 0; value < combinations; ++value) {
        CTestRow& row = table.m_rows.emplace_back();
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            row.inputs.push_back((value >> (inputs.size() - 1 - i)) & 1 ? '1' : '0');
        }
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
            const std::string& seen = result.seen[i];
            table.m_rows[result.row].outputs[i] = seen == "U" || seen == "Z" ? "x" : seen;
        }
    }
    if (results != nullptr) {
        *results = rows;
    }
    return true;
}
