#pragma once

#include <iosfwd>
#include <string>

class CComponent;
class CSimulator;

// The state of a running circuit as text lines, for tests and scripts.
class CCircuitDump {
public:
    // "tick K time T pending E", then one line per component of the tree in pre-order (the
    // root not listed), two more leading blanks for each level inside an IC.
    static std::string Dump(CComponent* root, const CSimulator& sim, int tick);
    // The same lines written to `out` as they are made: a large circuit's dump is never held
    // whole.
    static void Dump(CComponent* root, const CSimulator& sim, int tick, std::ostream& out);
    // The file's type keyword of a component.
    static std::string TypeKeyword(const CComponent* component);
    // The first component in pre-order below `root` whose id is `id`; null when none.
    static CComponent* FindById(CComponent* root, const std::string& id);

private:
    // Appends the lines to `text`, handing it over to `out` whenever it has grown large.
    static void DumpChildren(CComponent* parent, int depth, std::string& text, std::ostream& out);
};
