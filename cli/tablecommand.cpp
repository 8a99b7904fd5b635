/*
 * Parses the arguments of the table command, loads one circuit, has CTruthTable work out its rows
 * and prints the table on standard output. The messages written here go to standard error, so that
 * redirected output holds the table alone. Checks run from cheap to costly: the call, the file,
 * the number of inputs, then the simulation. A stopped row ends the command without a table, while
 * rows that do not settle are only reported and leave the exit status of the read in place.
 */
#include "cli/tablecommand.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/commandsupport.h"
#include "components/iodevice.h"
#include "model/component.h"
#include "sim/simulator.h"
#include "testing/testrunner.h"
#include "testing/testtable.h"
#include "testing/truthtable.h"

namespace {

// "A=1 B=0" for a row of a table made in memory.
std::string RowInputs(const CTestTable& table, std::size_t row) {
    std::string text;
    for (std::size_t i = 0; i < table.m_inputs.size(); ++i) {
        text += (i > 0 ? " " : "") + CTestTable::QuoteName(table.m_inputs[i]) + "=" +
                table.m_rows[row].InputText(i);
    }
    // Without input columns the row still needs some name in the messages.
    return text.empty() ? "ohne Eingänge" : text;
}

void PrintUnrest(const std::string& unrest) {
    if (!unrest.empty()) {
        std::cerr << "tavsim: " << unrest << "\n";
    }
}

}  // namespace

int TableCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    int maxEvents = static_cast<int>(DEFAULT_EVENT_LIMIT);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option in last place has no value and falls through to the "--" branch, which reports
        // it as incomplete.
        const bool hasValue = i + 1 < args.size();
        if ((args[i] == "--inputs" || args[i] == "--outputs") && hasValue) {
            (args[i] == "--inputs" ? inputs : outputs) = SplitNames(args[i + 1]);
            ++i;
        } else if (args[i] == "--max-events" && hasValue) {
            if (!ParseCount(args[++i], maxEvents) || maxEvents == 0) {
                return Usage("--max-events erwartet eine Zahl ab 1.");
            }
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("Unbekannte oder unvollständige Option " + args[i] + ".");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) {
        return Usage("table erwartet genau eine Datei.");
    }
    // A column named twice would make a table that test refuses.
    for (const auto* names : {&inputs, &outputs}) {
        // Each name is compared with those after it in its own list, so a name may still stand
        // once in both lists.
        for (auto it = names->begin(); it != names->end(); ++it) {
            if (std::find(it + 1, names->end(), *it) != names->end()) {
                return Usage("Die Spalte " + *it + " ist zweimal angegeben.");
            }
        }
    }
    std::unique_ptr<CComponent> root;
    const int status = Load(positional[0], std::cerr, root);
    // Read errors still leave a circuit to work with; that status is kept and returned after the
    // table is printed.
    if (status != 0 && status != EXIT_READ_ERRORS) {
        return status;
    }
    // A table of more inputs than it can hold is a wrong call, not an unknown name: the
    // columns are chosen with --inputs.
    std::size_t inputCount = inputs.size();
    // Without --inputs the named switches directly on the top level are counted, not those inside
    // nested components.
    if (inputs.empty()) {
        for (CComponent* child : root->m_children) {
            const auto* device = KindCast<CIoDevice>(child);
            inputCount +=
                device != nullptr && device->m_nKind == DEVICE_SWITCH && !device->GetName().empty()
                    ? 1
                    : 0;
        }
    }
    // This is settled before any row is made, because each further input doubles the number of
    // rows.
    if (inputCount > CTruthTable::MAX_INPUTS) {
        return Usage("Die Tabelle hätte " + std::to_string(inputCount) + " Eingänge; höchstens " +
                     std::to_string(CTruthTable::MAX_INPUTS) +
                     " sind möglich; --inputs wählt die Eingänge aus.");
    }
    CTestTable table;
    std::string error;
    std::vector<CRowResult> results;
    if (!CTruthTable::Make(root.get(), inputs, outputs, table, error,
                           static_cast<std::size_t>(maxEvents), &results)) {
        std::cerr << "tavsim: " << error;
        return EXIT_UNKNOWN_ID;
    }
    // A table after a stop would only repeat frozen levels: none is printed.
    for (const CRowResult& result : results) {
        // The first stopped row decides, even if others stopped too.
        if (result.stopped) {
            std::cerr << "tavsim: Die Simulation wurde in der Zeile "
                      << RowInputs(table, result.row) << " in Schritt " << result.steps
                      << " angehalten: mehr als " << maxEvents << " Ereignisse stehen aus.\n";
            PrintUnrest(result.unrest);
            return EXIT_EVENT_BUDGET;
        }
    }
    // A row read before the circuit came to rest may depend on the settle budget.
    std::size_t restless = 0;
    for (const CRowResult& result : results) {
        // The counter advances only for unsettled rows, as && skips it otherwise. With three of
        // them, the first is described in full and the line below the loop speaks of 2 more.
        if (!result.settled && restless++ == 0) {
            std::cerr << "tavsim: Die Zeile " << RowInputs(table, result.row) << " kommt in "
                      << table.m_nSettle << " Schritten nicht zur Ruhe.\n";
            PrintUnrest(result.unrest);
        }
    }
    if (restless > 1) {
        std::cerr << "tavsim: Auch " << restless - 1 << " weitere Zeilen kommen nicht zur Ruhe.\n";
    }
    std::cout << table.ToText("Wahrheitstabelle von " + positional[0]) << std::flush;
    // Either 0 or EXIT_READ_ERRORS at this point.
    return status;
}
