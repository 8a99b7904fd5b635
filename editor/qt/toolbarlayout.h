#pragma once

#include <algorithm>
#include <vector>

#include "library/librarycatalog.h"
#include "model/commandids.h"
#include "resources/resourceids.h"

// One toolbar of the main frame: its resource id (which gives the button size), its title,
// and its buttons in order, 0 standing for a separator.
struct CToolbarLayout {
    int resourceId;
    const char* title;
    std::vector<unsigned> buttons;
};

// The groups that hold kinds of the library's catalog, in menu order.
inline std::vector<LibraryGroup> LibraryGroupsInUse() {
    std::vector<LibraryGroup> groups;
    for (const CLibraryKindInfo& info : LibraryKinds())
        if (std::find(groups.begin(), groups.end(), info.group) == groups.end())
            groups.push_back(info.group);
    std::sort(groups.begin(), groups.end());
    return groups;
}

// The insert command of a library kind.
inline unsigned LibraryInsertCommand(const CLibraryKindInfo& info) {
    return ID_INSERT_LIBRARY_FIRST + static_cast<unsigned>(info.kind);
}

// The insert commands of the library's kinds, group after group, a 0 between groups; read
// from the catalog, so every kind it has gets its button.
inline std::vector<unsigned> LibraryBarButtons() {
    std::vector<unsigned> buttons;
    for (LibraryGroup group : LibraryGroupsInUse()) {
        if (!buttons.empty())
            buttons.push_back(0);
        for (const CLibraryKindInfo& info : LibraryKinds())
            if (info.group == group)
                buttons.push_back(LibraryInsertCommand(info));
    }
    return buttons;
}

// The standard, components, complex-components and library bars, in this order.
inline const CToolbarLayout TOOLBAR_LAYOUTS[] = {
    {IDR_STANDARD_BAR,
     "Standard",
     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
      ID_UNDO, ID_REDO, 0, ID_VIEW_GRID, ID_SIMULATE, ID_TOOL_PAN}},
    {IDR_COMPONENT_BAR,
     "Bauteile",
     {ID_INSERT_TRISTATE,
      ID_INSERT_AND,
      ID_INSERT_OR,
      ID_INSERT_XOR,
      ID_INSERT_NOT,
      0,
      ID_INSERT_SWITCH,
      ID_INSERT_CLOCK,
      ID_INSERT_LED,
      ID_INSERT_SEVEN_SEGMENT,
      ID_INSERT_NUMBER_DISPLAY,
      0,
      ID_TOOL_NEGATION,
      0,
      ID_INSERT_INPUT_PIN,
      ID_INSERT_OUTPUT_PIN,
      0,
      ID_TOOL_WIRE,
      0,
      ID_INSERT_LABEL,
      0,
      ID_IC_PACK,
      ID_IC_LEAVE,
      ID_IC_INSERT,
      ID_IC_SAVE,
      ID_IC_LABEL,
      0,
      ID_TOOL_DELETE,
      ID_TOOL_ROTATE}},
    {IDR_COMPLEX_BAR,
     "Komplexe Bauteile",
     {ID_INSERT_SHIFT_REGISTER, ID_INSERT_RAM, 0, ID_INSERT_RS_FLIPFLOP, ID_INSERT_MUX, 0,
      ID_INSERT_SPLITTER, ID_INSERT_TUNNEL, ID_INSERT_CONSTANT}},
    {IDR_LIBRARY_BAR, "Bibliothek", LibraryBarButtons()},
};
