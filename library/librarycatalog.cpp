/*
 * Gathers the kinds that other library modules describe into one table sorted by kind number, and
 * finds them by number or by type keyword. The table is built on the first call of LibraryKinds
 * and never changes afterwards, so pointers to its entries stay valid while the program runs.
 */
#include "library/librarycatalog.h"

#include <algorithm>

#include "library/arithmetic.h"
#include "library/flipflops.h"
#include "library/memories.h"
#include "library/selection.h"
#include "library/widegates.h"

const char* LibraryGroupTitle(LibraryGroup group) {
    switch (group) {
        case LibraryGroup::FLIPFLOPS:
            return "Flipflops";
        case LibraryGroup::REGISTERS:
            return "Register und Zähler";
        case LibraryGroup::SELECTION:
            return "Auswahl";
        case LibraryGroup::ARITHMETIC:
            return "Rechnen";
        case LibraryGroup::GATES:
            return "Gatter mit vielen Eingängen";
        case LibraryGroup::MEMORIES:
            return "Speicher";
        case LibraryGroup::INPUT:
            return "Eingabe";
    }
    // Reached only by a value outside the enumeration, as each group returns above.
    return "";
}

const std::vector<CLibraryKindInfo>& LibraryKinds() {
    static const std::vector<CLibraryKindInfo> kinds = [] {
        std::vector<CLibraryKindInfo> all;
        AddFlipFlopKinds(all);
        AddArithmeticKinds(all);
        AddMemoryKinds(all);
        AddSelectionKinds(all);
        AddWideGateKinds(all);
        std::sort(all.begin(), all.end(), [](const CLibraryKindInfo& a, const CLibraryKindInfo& b) {
            return a.kind < b.kind;
        });
        return all;
    }();
    return kinds;
}

const CLibraryKindInfo* FindLibraryKind(int kind) {
    static const std::vector<const CLibraryKindInfo*> byKind = [] {
        std::vector<const CLibraryKindInfo*> table(LIBRARY_KIND_LIMIT, nullptr);
        // Numbers without an entry stay null. Each registered kind must lie in 0 to
        // LIBRARY_KIND_LIMIT - 1, since the index is not checked here.
        for (const CLibraryKindInfo& info : LibraryKinds()) table[info.kind] = &info;
        return table;
    }();
    return kind >= 0 && kind < LIBRARY_KIND_LIMIT ? byKind[kind] : nullptr;
}

int LibraryKindFromTypeName(std::string_view name) {
    for (const CLibraryKindInfo& info : LibraryKinds())
        if (name == info.typeName)
            return info.kind;
    return -1;
}
