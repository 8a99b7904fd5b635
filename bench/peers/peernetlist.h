#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A gate-level netlist of two-input and/or/xor gates and inverters driven by one clock net.
// Gates are appended after the gates that drive their inputs, so list order is topological.
class CPeerNetlist {
public:
    static constexpr int kClock = 0;  // the net of the clock

    struct SGate {
        int kind;                 // GATE_AND, GATE_OR, GATE_XOR or GATE_NOT
        std::vector<int> inputs;  // nets, in input-port order
        int output;               // the net this gate drives (its index + 1)
    };
    struct SOutput {
        std::string name;
        int net;
    };

    int Not(int a);
    int And(int a, int b);
    int Or(int a, int b);
    int Xor(int a, int b);
    // Names `net` as an output; it must be a gate's.
    void Name(int net, const std::string& name);
    // The gates appended from now on form the next block (a band of its own in the drawing).
    void BeginBlock() { m_blockStarts.push_back(m_gates.size()); }

    // The level of every net when the clock net has settled at `clock`.
    std::vector<int> Evaluate(int clock) const;
    // The longest path in gates from the clock to any net.
    int Depth() const;
    // The gate driving `net`; the clock net has none.
    const SGate& Driver(int net) const { return m_gates[static_cast<std::size_t>(net) - 1]; }
    std::size_t NetCount() const { return m_gates.size() + 1; }

    std::vector<SGate> m_gates;
    std::vector<SOutput> m_outputs;
    std::vector<std::size_t> m_blockStarts;  // index of each block's first gate

private:
    int Add(int kind, std::vector<int> inputs);
};
