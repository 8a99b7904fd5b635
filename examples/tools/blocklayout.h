#pragma once

#include <cstddef>
#include <vector>

class CComponent;
class CExampleBuilder;

// A port named by its number in the part's input or output list, and the tunnel it meets.
struct CNet {
    std::size_t port;
    const char* name;
};

// Circuits drawn as block diagrams: parts stacked in columns, each port joined to a tunnel of
// its net by a short fan of wires (CExampleBuilder::Tunnels), so that a part and its fans
// stay inside one band and the next part goes below it.
class CBlockLayout {
public:
    explicit CBlockLayout(CExampleBuilder& builder, CComponent* level)
        : m_builder(builder), m_pLevel(level) {}

    // Joins the nets to the part's ports, side by side, and returns the lowest point used. A
    // part with nets on its top side first moves down by its fan, so that the band starts
    // where the part was put.
    int Join(CComponent* part, const std::vector<CNet>& inputs, const std::vector<CNet>& outputs);
    // The clock and reset of a clocked example at (x, y), two columns wide: a switch "Takt"
    // gives one cycle by hand (a test table pulses it), a clock "Taktgeber" runs while the
    // switch "Lauf" is 1, both reach the net `clock`; below them the switch "Reset" drives
    // the net `reset`. Returns the lowest point used.
    int ClockAndReset(int x, int y, const char* clock, const char* reset);

private:
    void JoinSides(CComponent* part, bool inputs, const std::vector<CNet>& nets);

    CExampleBuilder& m_builder;
    CComponent* m_pLevel;
};
