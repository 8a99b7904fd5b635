#include "cli/tablecommand.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/commandsupport.h"
#include "components/iodevice.h"
#include "model/component.h"
#include "testing/testtable.h"
#include "testing/truthtable.h"

namespace {

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t end = std::min(list.find(',', begin), list.size());
        names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

}  // namespace

int TableCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if ((args[i] == "--inputs" || args[i] == "--outputs") && hasValue) {
            (args[i] == "--inputs" ? inputs : outputs) = SplitNames(args[i + 1]);
            ++i;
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
        for (auto it = names->begin(); it != names->end(); ++it) {
            if (std::find(it + 1, names->end(), *it) != names->end()) {
                return Usage("Die Spalte " + *it + " ist zweimal angegeben.");
            }
        }
    }
    std::unique_ptr<CComponent> root;
    const int status = Load(positional[0], std::cerr, root);
    if (status != 0 && status != EXIT_READ_ERRORS) {
        return status;
    }
    // A table of more inputs than it can hold is a wrong call, not an unknown name: the
    // columns are chosen with --inputs.
    std::size_t inputCount = inputs.size();
    if (inputs.empty()) {
        for (CComponent* child : root->m_children) {
            const auto* device = dynamic_cast<const CIoDevice*>(child);
            inputCount +=
                device != nullptr && device->m_nKind == DEVICE_SWITCH && !device->GetName().empty()
                    ? 1
                    : 0;
        }
    }
    if (inputCount > CTruthTable::MAX_INPUTS) {
        return Usage("Die Tabelle hätte " + std::to_string(inputCount) + " Eingänge; höchstens " +
                     std::to_string(CTruthTable::MAX_INPUTS) +
                     " sind möglich; --inputs wählt die Eingänge aus.");
    }
    CTestTable table;
    std::string error;
    if (!CTruthTable::Make(root.get(), inputs, outputs, table, error)) {
        std::cerr << "tavsim: " << error;
        return EXIT_UNKNOWN_ID;
    }
    std::cout << table.ToText("Wahrheitstabelle von " + positional[0]) << std::flush;
    return status;
}
