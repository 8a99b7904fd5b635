#pragma once

#include <string>
#include <vector>

#include "library/libraryio.h"
#include "library/librarykind.h"
#include "library/librarysettings.h"
#include "model/portlocation.h"

// One port of a kind's layout: which side of the upright body, how many grid steps along it,
// its width and its name (drawn inside the body).
struct CLibraryPin {
    bool output = false;
    int side = 0;
    int index = 0;
    int width = 1;
    std::string name;
};

// The menu groups of "Bibliothek", in menu order.
enum class LibraryGroup { FLIPFLOPS, REGISTERS, SELECTION, ARITHMETIC, GATES, MEMORIES, INPUT };

// Everything the program knows of one library kind. `layout` appends the kind's ports for
// the settings, inputs and outputs each in their step order; `step` reads the inputs, updates
// the state and sends the outputs; `reset` (may be null) brings the state to that of a new
// part (all words 0 otherwise).
struct CLibraryKindInfo {
    int kind = 0;
    const char* typeName = "";  // the file's type keyword
    const char* caption = "";   // drawn in the body
    const char* title = "";     // German name in menus, dialogs and messages
    LibraryGroup group = LibraryGroup::FLIPFLOPS;
    unsigned settings = 0;  // SETTING_* fields the kind uses
    int minWidth = 0;       // the upright body at least this size
    int minHeight = 0;
    void (*layout)(const CLibrarySettings&, std::vector<CLibraryPin>&) = nullptr;
    void (*step)(const CLibrarySettings&, CLibraryState&, CLibraryIo&) = nullptr;
    void (*reset)(const CLibrarySettings&, CLibraryState&) = nullptr;
};
