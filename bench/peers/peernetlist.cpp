/*
 * Builds a gate list and computes levels and depths from it in one forward pass. Each gate drives
 * one net, numbered by its position plus one, with net 0 left to the clock: the third gate added
 * drives net 3. Inputs must be the clock or nets returned by earlier calls, since Evaluate and
 * Depth read an input's value without checking that it has been computed.
 */
#include "bench/peers/peernetlist.h"

#include <algorithm>
#include <stdexcept>

#include "components/gate.h"

int CPeerNetlist::Add(int kind, std::vector<int> inputs) {
    const int net = static_cast<int>(m_gates.size()) + 1;
    m_gates.push_back({kind, std::move(inputs), net});
    return net;
}

int CPeerNetlist::Not(int a) {
    return Add(GATE_NOT, {a});
}

int CPeerNetlist::And(int a, int b) {
    return Add(GATE_AND, {a, b});
}

int CPeerNetlist::Or(int a, int b) {
    return Add(GATE_OR, {a, b});
}

int CPeerNetlist::Xor(int a, int b) {
    return Add(GATE_XOR, {a, b});
}

void CPeerNetlist::Name(int net, const std::string& name) {
    if (net <= kClock) {
        throw std::logic_error("Ausgang ohne Gatter: " + name);
    }
    m_outputs.push_back({name, net});
}

std::vector<int> CPeerNetlist::Evaluate(int clock) const {
    std::vector<int> level(NetCount());
    level[kClock] = clock;
    for (const SGate& gate : m_gates) {
        const int a = level[static_cast<std::size_t>(gate.inputs[0])];
        // An inverter has no second input; b is then 0 and plays no part in the default case,
        // which flips bit 0.
        const int b = gate.inputs.size() > 1 ? level[static_cast<std::size_t>(gate.inputs[1])] : 0;
        int out = 0;
        switch (gate.kind) {
            case GATE_AND:
                out = a & b;
                break;
            case GATE_OR:
                out = a | b;
                break;
            case GATE_XOR:
                out = a ^ b;
                break;
            default:
                out = a ^ 1;
                break;
        }
        level[static_cast<std::size_t>(gate.output)] = out;
    }
    return level;
}

int CPeerNetlist::Depth() const {
    std::vector<int> depth(NetCount(), 0);
    int deepest = 0;
    for (const SGate& gate : m_gates) {
        int d = 0;
        for (const int in : gate.inputs) {
            d = std::max(d, depth[static_cast<std::size_t>(in)]);
        }
        // One deeper than the deepest input: inputs at 0 and 2 give 3.
        depth[static_cast<std::size_t>(gate.output)] = d + 1;
        deepest = std::max(deepest, d + 1);
    }
    return deepest;
}
