/*
 * Turns a truth table into minimal logic expressions on standard output and, the other way, turns
 * a table or a text of expressions into a circuit file. Both commands meet in CLogicFunction: the
 * source is brought into that form, then either minimized and printed or handed to CCircuitBuilder
 * and written as XML. For analysis the table comes from a file or is computed from a circuit, and
 * its bus columns are split into bits first. Messages go to standard error, and a failing step
 * ends the command with its exit code, but a circuit with read errors is still analyzed.
 */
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

// The ending is compared case-sensitively, so "a.TVT" is not taken for a table. The length test
// comes first because size() - 4 would wrap around for a shorter path and compare would throw.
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
    // Assigned only once the text has parsed without errors, so on failure the caller's table
    // keeps its content.
    table = reader.GetTable();
    return 0;
}

// The table's columns in the order of `inputs` and only the `outputs` asked for.
int SelectColumns(CTestTable& table, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs) {
    // Gives the position of the first match, or names.size() when there is none. The check below
    // relies on that end value; the later lookups rely on the check having passed.
    auto index = [](const std::vector<std::string>& names, const std::string& name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    // Both lists are checked before anything is changed, so an unknown name leaves the table as it
    // was. The address of the list tells which of the table's columns to search.
    for (const auto* list : {&inputs, &outputs}) {
        const std::vector<std::string>& names = list == &inputs ? table.m_inputs : table.m_outputs;
        for (const std::string& name : *list) {
            if (index(names, name) == names.size()) {
                std::cerr << "tavsim: Die Tabelle hat keine Spalte " << name << ".\n";
                return EXIT_UNKNOWN_ID;
            }
        }
    }
    // An input list of another length than the table's is a usage error, while an empty list keeps
    // the table's order. Outputs have no such test, so naming some of them is enough.
    if (!inputs.empty() && inputs.size() != table.m_inputs.size()) {
        return Usage("--inputs nennt bei einer Tabelle jeden Eingang genau einmal.");
    }
    // The copy takes the new order while the original stays intact as the source, since every
    // lookup below needs the old positions. It also brings along one row for each row of the
    // table.
    CTestTable chosen = table;
    if (!inputs.empty()) {
        chosen.m_inputs = inputs;
    }
    if (!outputs.empty()) {
        chosen.m_outputs = outputs;
    }
    // Bus columns take their widths and values along.
    chosen.m_inputWidths.clear();
    chosen.m_outputWidths.clear();
    for (const std::string& name : chosen.m_inputs) {
        chosen.m_inputWidths.push_back(
            CTestTable::WidthOf(table.m_inputWidths, index(table.m_inputs, name)));
    }
    for (const std::string& name : chosen.m_outputs) {
        chosen.m_outputWidths.push_back(
            CTestTable::WidthOf(table.m_outputWidths, index(table.m_outputs, name)));
    }
    // Each row is rebuilt in the chosen order: with columns A, B and cells 0, 1, the inputs "B,A"
    // give the cells 1, 0.
    for (std::size_t r = 0; r < table.m_rows.size(); ++r) {
        CTestRow& row = chosen.m_rows[r];
        row.inputs.clear();
        row.outputs.clear();
        row.busInputs.clear();
        for (const std::string& name : chosen.m_inputs) {
            const std::size_t i = index(table.m_inputs, name);
            row.inputs.push_back(table.m_rows[r].inputs[i]);
            if (CTestTable::WidthOf(table.m_inputWidths, i) > 1) {
                // The bus texts run parallel to the inputs, so the list gets its full length at
                // the first bus column and repeated resizing changes nothing. In a table without
                // bus inputs it stays empty. The cell was just pushed, hence the index size() - 1.
                row.busInputs.resize(chosen.m_inputs.size());
                row.busInputs[row.inputs.size() - 1] = table.m_rows[r].InputText(i);
            }
        }
        for (const std::string& name : chosen.m_outputs) {
            row.outputs.push_back(table.m_rows[r].outputs[index(table.m_outputs, name)]);
        }
    }
    table = std::move(chosen);
    return 0;
}

// The names of a bus column's bits, Name[i], the highest bit first as in its value.
std::vector<std::string> BitNames(const std::string& name, int width) {
    // For the name A and width 3 this gives A[2], A[1], A[0]. SplitBusColumns pushes the cells in
    // the same order, and names and cells match by position alone, so the two must change
    // together.
    std::vector<std::string> names;
    for (int bit = width - 1; bit >= 0; --bit) {
        names.push_back(name + "[" + std::to_string(bit) + "]");
    }
    return names;
}

// Each bus column becomes one column per bit, so that every variable is one bit. A value that
// is no bus value stays as written in each of its bits' cells, where the analysis names it.
void SplitBusColumns(CTestTable& table) {
    // Without a column wider than one bit the table is left untouched.
    const bool anyBus = std::any_of(table.m_inputWidths.begin(), table.m_inputWidths.end(),
                                    [](int w) { return w > 1; }) ||
                        std::any_of(table.m_outputWidths.begin(), table.m_outputWidths.end(),
                                    [](int w) { return w > 1; });
    if (!anyBus) {
        return;
    }
    // The copy supplies the rows that are refilled below. The width lists are cleared and stay
    // empty, as no column is wider than one bit after the split.
    CTestTable split = table;
    split.m_inputs.clear();
    split.m_outputs.clear();
    split.m_inputWidths.clear();
    split.m_outputWidths.clear();
    for (std::size_t i = 0; i < table.m_inputs.size(); ++i) {
        const int width = CTestTable::WidthOf(table.m_inputWidths, i);
        // Both branches yield a vector by value, and the loop keeps that temporary alive until it
        // ends. A one-bit column keeps its plain name without an index.
        for (const std::string& name :
             width > 1 ? BitNames(table.m_inputs[i], width) : std::vector{table.m_inputs[i]}) {
            split.m_inputs.push_back(name);
        }
    }
    for (std::size_t o = 0; o < table.m_outputs.size(); ++o) {
        const int width = CTestTable::WidthOf(table.m_outputWidths, o);
        for (const std::string& name :
             width > 1 ? BitNames(table.m_outputs[o], width) : std::vector{table.m_outputs[o]}) {
            split.m_outputs.push_back(name);
        }
    }
    for (std::size_t r = 0; r < table.m_rows.size(); ++r) {
        const CTestRow& row = table.m_rows[r];
        CTestRow& bits = split.m_rows[r];
        bits.inputs.clear();
        bits.outputs.clear();
        bits.busInputs.clear();
        for (std::size_t i = 0; i < row.inputs.size(); ++i) {
            const int width = CTestTable::WidthOf(table.m_inputWidths, i);
            if (width == 1) {
                bits.inputs.push_back(row.inputs[i]);
                continue;
            }
            CBusCell cell;
            // The whole cell is parsed once and then taken apart. For width 4 and value 5 the
            // shifts by 3, 2, 1 and 0 give the cells 0, 1, 0, 1.
            const bool read = ParseBusCell(row.InputText(i), width, false, cell);
            for (int bit = width - 1; bit >= 0; --bit) {
                // An unreadable value leaves a cell the analysis refuses with its line.
                bits.inputs.push_back(!read ? '?' : (cell.value >> bit & 1) != 0 ? '1' : '0');
            }
        }
        for (std::size_t o = 0; o < row.outputs.size(); ++o) {
            const int width = CTestTable::WidthOf(table.m_outputWidths, o);
            if (width == 1) {
                bits.outputs.push_back(row.outputs[o]);
                continue;
            }
            // Only the copy for the parser is lowered; an unreadable value is passed on from
            // row.outputs[o] with its spelling unchanged. The lambda takes an unsigned char
            // because tolower is undefined for negative values other than EOF.
            std::string text = row.outputs[o];
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            CBusCell cell;
            const bool read = ParseBusCell(text, width, true, cell);
            for (int bit = width - 1; bit >= 0; --bit) {
                // The mask is 64 bits wide because shifting a plain int would overflow for the
                // upper bits of a wide bus. The care bit is tested before the value: care 0b10
                // with value 0b10 gives "1" and then "x".
                const std::uint64_t one = std::uint64_t{1} << bit;
                bits.outputs.push_back(!read                     ? row.outputs[o]
                                       : (cell.care & one) == 0  ? "x"
                                       : (cell.value & one) != 0 ? "1"
                                                                 : "0");
            }
        }
    }
    table = std::move(split);
}

}  // namespace

int AnalyzeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    EForm form = EForm::Disjunctive;
    bool shared = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that is last has no value, so it fails this test and ends in the branch for
        // unknown or incomplete options. With a value, the next argument is consumed whatever it
        // looks like, and a repeated option replaces the earlier list.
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
        // The status outlives this branch: read errors do not stop the analysis but become the
        // exit code at the end.
        status = Load(path, std::cerr, root);
        if (!Loaded(status)) {
            return status;
        }
        std::string error;
        // Here the column choice is made while the table is computed, so SelectColumns is not
        // needed. The circuit is released at the end of this branch, and the steps below work on
        // the table alone.
        if (!CTruthTable::Make(root.get(), inputs, outputs, table, error)) {
            std::cerr << "tavsim: " << error;
            return EXIT_UNKNOWN_ID;
        }
    }
    // Has to follow the selection: --inputs and --outputs name a table's bus column as a whole,
    // and after the split only names such as S[1] and S[0] would be found.
    SplitBusColumns(table);
    CLogicFunction function;
    std::string error;
    if (!CLogicFunction::FromTable(table, function, error)) {
        std::cerr << "tavsim: " << error;
        return EXIT_READ_ERRORS;
    }
    // The forms are matched to the outputs by index, so forms[o] belongs to m_outputs[o].
    const std::vector<CMinimalForm> forms = function.Minimize(form, shared);
    for (std::size_t o = 0; o < forms.size(); ++o) {
        std::cout << CExpression::QuoteName(function.m_outputs[o]) << " = "
                  << CExpression::FromForm(forms[o], function.Inputs()).ToText(function.m_inputs)
                  << "\n";
        // The note goes to standard error, which keeps standard output to the equations for a
        // program that reads them.
        if (forms[o].heuristic) {
            std::cerr << "tavsim: " << function.m_outputs[o]
                      << ": heuristisch minimiert, nicht als kleinste Form bewiesen.\n";
        }
    }
    return status;
}

int BuildCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    // Without an option the circuit uses the AndOrNot set; when both --nand and --nor are given,
    // the later one wins.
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
        // A source without the .tvt ending is read as text with expressions, whatever its ending
        // is.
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
    // The form is fixed to the disjunctive one; only the gate set can be chosen. A null result
    // means failure, with the reason in error.
    const std::unique_ptr<CComplexComponent> circuit =
        CCircuitBuilder::Build(function, set, EForm::Disjunctive, error);
    if (!circuit) {
        std::cerr << "tavsim: " << error;
        return EXIT_READ_ERRORS;
    }
    // The output file is written last, after reading and building have succeeded, so a faulty
    // source leaves an existing file at that path alone.
    if (!WriteTextFile(positional[1], DocumentToXml(circuit.get()))) {
        std::cerr << "tavsim: Die Datei " << positional[1] << " kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    return 0;
}
