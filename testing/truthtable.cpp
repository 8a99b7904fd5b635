#include "testing/truthtable.h"

#include "components/iodevice.h"
#include "sim/simulator.h"
#include "testing/testrunner.h"

bool CTruthTable::Make(CComponent* level, std::vector<std::string> inputs,
                       std::vector<std::string> outputs, CTestTable& table, std::string& error) {
    const bool defaultInputs = inputs.empty();
    const bool defaultOutputs = outputs.empty();
    for (CComponent* child : level->m_children) {
        const auto* device = KindCast<CIoDevice>(child);
        if (device == nullptr || device->GetName().empty()) {
            continue;
        }
        const ComponentKind kind = device->GetKind();
        if (kind == ComponentKind::SWITCH && defaultInputs) {
            inputs.push_back(device->GetName());
        } else if ((kind == ComponentKind::LED || kind == ComponentKind::NUMBER_DISPLAY ||
                    kind == ComponentKind::SEVEN_SEGMENT || kind == ComponentKind::OUTPUT_PIN) &&
                   defaultOutputs) {
            outputs.push_back(device->GetName());
        }
    }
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
    for (const CRowResult& result : runner.RunAll()) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const std::string& seen = result.seen[i];
            table.m_rows[result.row].outputs[i] = seen == "U" || seen == "Z" ? "x" : seen;
        }
    }
    return true;
}
