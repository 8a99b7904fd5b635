#include "cli/analyzecommand.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "analysis/circuitbuilder.h"
#include "analysis/expression.h"
#include "analysis/logicfunction.h"
#include "cli/commandsupport.h"
#include "components/complexcomponent.h"
#include "fileformat/textfile.h"
#include "model/xmlwriter.h"
#include "testing/testtablereader.h"
#include "testing/truthtable.h"

namespace {

bool IsTable(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".tvt") == 0;
}

// Reads a test table file; 0, or the exit code after a message.
int ReadTable(const std::string& path, CTestTable& table) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        std::cerr << "tavsim: Die Datei " << path << " kann nicht gelesen werden.\n";
        return EXIT_UNREADABLE;
    }
    const CTestTableReader reader(text);
    if (!reader.GetErrors().empty()) {
        std::cerr << "tavsim: " << path << ":\n" << reader.GetErrors();
        return EXIT_READ_ERRORS;
    }
    table = reader.GetTable();
    return 0;
}

// The table's columns in the order of `inputs` and only the `outputs` asked for.
int SelectColumns(CTestTable& table, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs) {
    auto index = [](const std::vector<std::string>& names, const std::string& name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    for (const auto* list : {&inputs, &outputs}) {
        const std::vector<std::string>& names = list == &inputs ? table.m_inputs : table.m_outputs;
        for (const std::string& name : *list) {
            if (index(names, name) == names.size()) {
                std::cerr << "tavsim: Die Tabelle hat keine Spalte " << name << ".\n";
                return EXIT_UNKNOWN_ID;
            }
        }
    }
    if (!inputs.empty() && inputs.size() != table.m_inputs.size()) {
        return Usage("--inputs nennt bei einer Tabelle jeden Eingang genau einmal.");
    }
    CTestTable chosen = table;
    if (!inputs.empty()) {
        chosen.m_inputs = inputs;
    }
    if (!outputs.empty()) {
        chosen.m_outputs = outputs;
    }
    for (std::size_t r = 0; r < table.m_rows.size(); ++r) {
        CTestRow& row = chosen.m_rows[r];
        row.inputs.clear();
        row.outputs.clear();
        for (const std::string& name : chosen.m_inputs) {
            row.inputs.push_back(table.m_rows[r].inputs[index(table.m_inputs, name)]);
        }
        for (const std::string& name : chosen.m_outputs) {
            row.outputs.push_back(table.m_rows[r].outputs[index(table.m_outputs, name)]);
        }
    }
    table = std::move(chosen);
    return 0;
}

}  // namespace

int AnalyzeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    EForm form = EForm::Disjunctive;
    bool shared = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if ((args[i] == "--inputs" || args[i] == "--outputs") && hasValue) {
            (args[i] == "--inputs" ? inputs : outputs) = SplitNames(args[i + 1]);
            ++i;
        } else if (args[i] == "--cnf") {
            form = EForm::Conjunctive;
        } else if (args[i] == "--shared") {
            shared = true;
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("Unbekannte oder unvollständige Option " + args[i] + ".");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) {
        return Usage("analyze erwartet genau eine Schaltung oder Tabelle.");
    }
    const std::string& path = positional[0];
    CTestTable table;
    int status = 0;
    if (IsTable(path)) {
        if (const int read = ReadTable(path, table); read != 0) {
            return read;
        }
        if (const int selected = SelectColumns(table, inputs, outputs); selected != 0) {
            return selected;
        }
    } else {
        std::unique_ptr<CComponent> root;
        status = Load(path, std::cerr, root);
        if (!Loaded(status)) {
            return status;
        }
        std::string error;
        if (!CTruthTable::Make(root.get(), inputs, outputs, table, error)) {
            std::cerr << "tavsim: " << error;
            return EXIT_UNKNOWN_ID;
        }
    }
    CLogicFunction function;
    std::string error;
    if (!CLogicFunction::FromTable(table, function, error)) {
        std::cerr << "tavsim: " << error;
        return EXIT_READ_ERRORS;
    }
    const std::vector<CMinimalForm> forms = function.Minimize(form, shared);
    for (std::size_t o = 0; o < forms.size(); ++o) {
        std::cout << CExpression::QuoteName(function.m_outputs[o]) << " = "
                  << CExpression::FromForm(forms[o], function.Inputs()).ToText(function.m_inputs)
                  << "\n";
        if (forms[o].heuristic) {
            std::cerr << "tavsim: " << function.m_outputs[o]
                      << ": heuristisch minimiert, nicht als kleinste Form bewiesen.\n";
        }
    }
    return status;
}

int BuildCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    EGateSet set = EGateSet::AndOrNot;
    for (const std::string& arg : args) {
        if (arg == "--nand") {
            set = EGateSet::NandOnly;
        } else if (arg == "--nor") {
            set = EGateSet::NorOnly;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage("Unbekannte Option " + arg + ".");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return Usage("build erwartet eine Tabelle oder Ausdrucksdatei und eine Ausgabedatei.");
    }
    const std::string& source = positional[0];
    CLogicFunction function;
    std::string error;
    if (IsTable(source)) {
        CTestTable table;
        if (const int read = ReadTable(source, table); read != 0) {
            return read;
        }
        if (!CLogicFunction::FromTable(table, function, error)) {
            std::cerr << "tavsim: " << source << ": " << error;
            return EXIT_READ_ERRORS;
        }
    } else {
        std::string text;
        if (!ReadTextFile(source, text)) {
            std::cerr << "tavsim: Die Datei " << source << " kann nicht gelesen werden.\n";
            return EXIT_UNREADABLE;
        }
        if (!CLogicFunction::FromExpressions(text, function, error)) {
            std::cerr << "tavsim: " << source << ": " << error;
            return EXIT_READ_ERRORS;
        }
    }
    const std::unique_ptr<CComplexComponent> circuit =
        CCircuitBuilder::Build(function, set, EForm::Disjunctive, error);
    if (!circuit) {
        std::cerr << "tavsim: " << error;
        return EXIT_READ_ERRORS;
    }
    if (!WriteTextFile(positional[1], DocumentToXml(circuit.get()))) {
        std::cerr << "tavsim: Die Datei " << positional[1] << " kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    return 0;
}
