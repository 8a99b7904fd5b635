#pragma once

#include <string_view>
#include <vector>

#include "library/librarykindinfo.h"

// The German caption of a group's submenu.
const char* LibraryGroupTitle(LibraryGroup group);

// Every kind the program has, in kind order.
const std::vector<CLibraryKindInfo>& LibraryKinds();
// The kind's entry, or null for a number no kind has.
const CLibraryKindInfo* FindLibraryKind(int kind);
// The kind of a type keyword, or -1.
int LibraryKindFromTypeName(std::string_view name);
