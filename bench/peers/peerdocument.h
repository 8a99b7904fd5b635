#pragma once

#include <memory>
#include <string>
#include <vector>

class CComplexComponent;
class CComponent;
class CPeerNetlist;

// A netlist drawn as the editor would hold it: a clock, every gate placed on the grid, every
// net one wire from its driver to each of its loads. Each block lies in a band of its own,
// its gates in columns by depth; a net leaves its driver to a vertical track of its own in
// the channel right of the driver's column and branches from there to each load. Track and
// port coordinates never meet, so the connection rebuild links exactly the netlist.
class CPeerDocument {
public:
    // `halfPeriod`: the clock's low and high time. Throws std::logic_error when the rebuilt
    // links differ from the netlist.
    CPeerDocument(const CPeerNetlist& netlist, int halfPeriod);
    ~CPeerDocument();

    // The document's text as the editor saves it.
    std::string ToXml() const;

private:
    void CheckLinks(const CPeerNetlist& netlist) const;

    std::unique_ptr<CComplexComponent> m_pRoot;
    std::vector<CComponent*> m_drivers;  // by net: the clock, then each gate
};
