/*
 * Maps command ids to the placement tools that create parts, and tells tool commands from other
 * commands. Placement tools come from two tables, a fixed one for the built-in parts and one
 * derived from the library's catalog. FindInsertTool searches both, and IsToolCommand builds on
 * it, adding the tools that place nothing.
 */
#include "editor/viewtools.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "document/editaction.h"
#include "library/librarycatalog.h"
#include "model/commandids.h"

namespace {

// A kind has meaning only together with the function beside it, which receives it as its first
// argument; gates, devices, sequential parts and wiring each have their own set of kinds.
constexpr CInsertTool kInsertTools[] = {
    {ID_INSERT_AND, CEditAction::InsertGate, GATE_AND},
    {ID_INSERT_OR, CEditAction::InsertGate, GATE_OR},
    {ID_INSERT_XOR, CEditAction::InsertGate, GATE_XOR},
    {ID_INSERT_NOT, CEditAction::InsertGate, GATE_NOT},
    {ID_INSERT_TRISTATE, CEditAction::InsertGate, GATE_TRISTATE},
    {ID_INSERT_MUX, CEditAction::InsertGate, GATE_MUX},
    {ID_INSERT_SWITCH, CEditAction::InsertDevice, DEVICE_SWITCH},
    {ID_INSERT_LED, CEditAction::InsertDevice, DEVICE_LED},
    {ID_INSERT_SEVEN_SEGMENT, CEditAction::InsertDevice, DEVICE_SEVEN_SEGMENT},
    {ID_INSERT_INPUT_PIN, CEditAction::InsertDevice, DEVICE_INPUT_PIN},
    {ID_INSERT_OUTPUT_PIN, CEditAction::InsertDevice, DEVICE_OUTPUT_PIN},
    {ID_INSERT_NUMBER_DISPLAY, CEditAction::InsertDevice, DEVICE_NUMBER_DISPLAY},
    {ID_INSERT_CLOCK, CEditAction::InsertDevice, DEVICE_CLOCK},
    {ID_INSERT_LABEL, CEditAction::InsertDevice, DEVICE_LABEL},
    {ID_INSERT_RS_FLIPFLOP, CEditAction::InsertSequential, SEQ_RS_FLIPFLOP},
    {ID_INSERT_RAM, CEditAction::InsertSequential, SEQ_RAM},
    {ID_INSERT_SHIFT_REGISTER, CEditAction::InsertSequential, SEQ_SHIFT_REGISTER},
    {ID_INSERT_SPLITTER, CEditAction::InsertWiring, WIRING_SPLITTER},
    {ID_INSERT_TUNNEL, CEditAction::InsertWiring, WIRING_TUNNEL},
    {ID_INSERT_CONSTANT, CEditAction::InsertDevice, DEVICE_CONSTANT},
};

constexpr unsigned kOtherTools[] = {ID_TOOL_DELETE, ID_TOOL_WIRE, ID_TOOL_NEGATION, ID_TOOL_ROTATE,
                                    ID_TOOL_PAN};

// One tool per kind the library's catalog has, made once.
const std::vector<CInsertTool>& LibraryTools() {
    // Filled on the first call and constant afterwards, so pointers to its elements stay valid
    // while the program runs.
    static const std::vector<CInsertTool> tools = [] {
        std::vector<CInsertTool> all;
        for (const CLibraryKindInfo& info : LibraryKinds())
            all.push_back({ID_INSERT_LIBRARY_FIRST + static_cast<unsigned>(info.kind),
                           CEditAction::InsertLibrary, info.kind});
        return all;
    }();
    return tools;
}

}  // namespace

// The fixed table is searched first and would win if an id stood in both. The result points into a
// table, so the caller must not delete it.
const CInsertTool* FindInsertTool(unsigned id) {
    for (const CInsertTool& tool : kInsertTools) {
        if (tool.id == id)
            return &tool;
    }
    for (const CInsertTool& tool : LibraryTools()) {
        if (tool.id == id)
            return &tool;
    }
    return nullptr;
}

// True does not promise a CInsertTool: the ids in kOtherTools are accepted here without having an
// entry to place.
bool IsToolCommand(unsigned id) {
    return FindInsertTool(id) != nullptr ||
           std::find(std::begin(kOtherTools), std::end(kOtherTools), id) != std::end(kOtherTools);
}
