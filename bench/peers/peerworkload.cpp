/*
 * Builds gate netlists of a requested size from identical chains, adders or multipliers, and
 * predicts their outputs by plain arithmetic. The constructor does all the building: it turns the
 * size into a block count, draws two operand patterns per block, adds the gates to one netlist and
 * derives the clock timing from that netlist's depth. It then evaluates the netlist at both clock
 * levels and throws unless each named output agrees with Expected. Expected works from the same
 * stored patterns, so its output names and bit order have to stay in step with the methods that
 * add the blocks.
 */
#include "bench/peers/peerworkload.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kChainLength = 100;
constexpr int kAdderBits = 32;
constexpr int kMultiplierBits = 16;
// Gates per block, to size a workload before it is built.
constexpr int kChainGates = kChainLength;
// Two inverters for the clock phases, then two Xor, two And and one Or per bit: 162.
constexpr int kAdderGates = 2 + 5 * kAdderBits;
// Two inverters, 256 And gates for the partial products, 74 gates for the first row addition and
// 77 for each of the other 14: 2 + 256 + 74 + 1078. A change to AddMultiplier or AddBits must be
// carried over here, or the block count drifts from the size asked for.
constexpr int kMultiplierGates = 1410;
// Our slowest gate takes 14 time units and the wire after it 1.
constexpr int kSlowestStage = 15;
// Clock cycles of a 10 000-gate workload that keep a run busy for a few seconds.
constexpr int kCycles10k[] = {1000, 300, 100};

int PerBlock(EPeerKind kind) {
    switch (kind) {
        case EPeerKind::Chains:
            return kChainGates;
        case EPeerKind::Adders:
            return kAdderGates;
        default:
            return kMultiplierGates;
    }
}

// Operand patterns of each block, the same on every run.
std::uint32_t NextPattern(std::uint32_t& state) {
    // The unsigned product and sum wrap modulo 2^32, which is part of the generator.
    state = state * 1664525u + 1013904223u;
    return state;
}

int RoundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

}  // namespace

CPeerWorkload::CPeerWorkload(EPeerKind kind, int gates) : m_kind(kind), m_nGatesAsked(gates) {
    // 10 000 gates give 62 adders (61.7 rounded) or 7 multipliers (7.09). A request smaller than
    // half a block still gets one block.
    m_nBlocks =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(gates) / PerBlock(kind))));
    std::uint32_t state = 12345;
    for (int block = 0; block < m_nBlocks; ++block) {
        // A braced list is evaluated left to right, so p gets the earlier draw on every compiler.
        // Chains draw a pair too but do not use it.
        const SOperands ops{NextPattern(state), NextPattern(state)};
        m_operands.push_back(ops);
        m_netlist.BeginBlock();
        switch (kind) {
            case EPeerKind::Chains:
                AddChain(block);
                break;
            case EPeerKind::Adders:
                AddAdder(block, ops);
                break;
            case EPeerKind::Multipliers:
                AddMultiplier(block, ops);
                break;
        }
    }
    // The clock reaches the first gates through its own wire: two more time units.
    m_nSettle = RoundUp(kSlowestStage * m_netlist.Depth() + 20, 10);
    // With a depth of 100 the settling time is 1520 and the half period 1600, so each level lasts
    // at least 10 units beyond settling.
    m_nHalfPeriod = RoundUp(m_nSettle + 10, 100);
    // Both settled levels of the netlist must be what the arithmetic says.
    for (const int clock : {0, 1}) {
        const std::vector<int> levels = m_netlist.Evaluate(clock);
        const std::map<std::string, int> expected = Expected(clock);
        for (const CPeerNetlist::SOutput& out : m_netlist.m_outputs) {
            if (levels[static_cast<std::size_t>(out.net)] != expected.at(out.name)) {
                throw std::logic_error("Netzliste rechnet falsch: " + out.name);
            }
        }
    }
}

std::string CPeerWorkload::KindName(EPeerKind kind) {
    static const char* const names[] = {"chains", "adders", "multipliers"};
    return names[static_cast<int>(kind)];
}

std::string CPeerWorkload::Name() const {
    return KindName(m_kind) + "-" + std::to_string(m_nGatesAsked);
}

int CPeerWorkload::Ticks(int cycles, bool high) const {
    return cycles * 2 * m_nHalfPeriod + (high ? m_nHalfPeriod : 0) + m_nSettle;
}

int CPeerWorkload::DefaultCycles() const {
    // Only sizes above 10 000 change the count: 100 000 gates run a tenth of the cycles. At a
    // million, multipliers would get one cycle and are raised to two.
    const double scale = 10000.0 / std::max(10000, m_nGatesAsked);
    return std::max(2, static_cast<int>(kCycles10k[static_cast<int>(m_kind)] * scale));
}

std::vector<int> CPeerWorkload::Operand(std::uint32_t pattern, int bits, int phase1,
                                        int phase0) const {
    std::vector<int> nets;
    for (int i = 0; i < bits; ++i) {
        // Bit 0 comes first. Pattern 5 over three bits gives phase1, phase0, phase1.
        nets.push_back((pattern >> i & 1u) != 0 ? phase1 : phase0);
    }
    return nets;
}

// Works from the lowest bit up and drops constant zeros before choosing gates, so a position costs
// no gate, a half adder or a full adder depending on how many real nets meet there.
std::vector<int> CPeerWorkload::AddBits(const std::vector<int>& x, const std::vector<int>& y,
                                        int carry) {
    const std::size_t width = std::max(x.size(), y.size());
    std::vector<int> sum;
    for (std::size_t i = 0; i < width; ++i) {
        std::vector<int> in;
        for (const int net : {i < x.size() ? x[i] : -1, i < y.size() ? y[i] : -1, carry}) {
            if (net >= 0) {
                in.push_back(net);
            }
        }
        if (in.empty()) {
            sum.push_back(-1);
        } else if (in.size() == 1) {
            sum.push_back(in[0]);
            carry = -1;
        } else if (in.size() == 2) {
            sum.push_back(m_netlist.Xor(in[0], in[1]));
            // `in` holds copies of the nets, so overwriting carry here does not disturb the inputs
            // of this position.
            carry = m_netlist.And(in[0], in[1]);
        } else {
            const int half = m_netlist.Xor(in[0], in[1]);
            sum.push_back(m_netlist.Xor(half, in[2]));
            carry = m_netlist.Or(m_netlist.And(in[0], in[1]), m_netlist.And(in[2], half));
        }
    }
    // The top bit is -1 when the last position had fewer than two real inputs and so could not
    // carry.
    sum.push_back(carry);
    return sum;
}

void CPeerWorkload::AddChain(int block) {
    int net = CPeerNetlist::kClock;
    // The even length makes the settled output equal to the clock; Expected takes the parity from
    // the same constant.
    for (int i = 0; i < kChainLength; ++i) {
        net = m_netlist.Not(net);
    }
    m_netlist.Name(net, "c" + std::to_string(block));
}

void CPeerWorkload::AddAdder(int block, const SOperands& ops) {
    const int phase0 = m_netlist.Not(CPeerNetlist::kClock);
    const int phase1 = m_netlist.Not(phase0);
    // phase1 is also the carry in, so the adder computes p + q + 1 while the clock is high and the
    // sum of the inverted operands while it is low.
    const std::vector<int> sum = AddBits(Operand(ops.p, kAdderBits, phase1, phase0),
                                         Operand(ops.q, kAdderBits, phase1, phase0), phase1);
    const std::string prefix = "a" + std::to_string(block) + "s";
    for (std::size_t i = 0; i < sum.size(); ++i) {
        m_netlist.Name(sum[i], prefix + std::to_string(i));
    }
}

void CPeerWorkload::AddMultiplier(int block, const SOperands& ops) {
    const int phase0 = m_netlist.Not(CPeerNetlist::kClock);
    const int phase1 = m_netlist.Not(phase0);
    const std::vector<int> a = Operand(ops.p, kMultiplierBits, phase1, phase0);
    const std::vector<int> b = Operand(ops.q, kMultiplierBits, phase1, phase0);
    // Each call adds 16 new And gates, so it must run once per j. Bit i of row j has the weight
    // 2^(i + j).
    auto row = [&](int j) {
        std::vector<int> pp;
        for (int i = 0; i < kMultiplierBits; ++i) {
            pp.push_back(
                m_netlist.And(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)]));
        }
        return pp;
    };
    // Each row adds the next partial product to the running sum shifted right by one; the bit
    // shifted out is final.
    std::vector<int> product;
    std::vector<int> acc = row(0);
    // Before round j, the front of acc has weight 2^(j - 1), and no later row reaches that low.
    // Removing it lines acc up with row j.
    for (int j = 1; j < kMultiplierBits; ++j) {
        product.push_back(acc.front());
        acc.erase(acc.begin());
        acc = AddBits(acc, row(j), -1);
    }
    // The 15 bits already shifted out and the 17 left in acc make the 32 product bits, lowest
    // first.
    product.insert(product.end(), acc.begin(), acc.end());
    const std::string prefix = "m" + std::to_string(block) + "p";
    for (std::size_t i = 0; i < product.size(); ++i) {
        m_netlist.Name(product[i], prefix + std::to_string(i));
    }
}

std::map<std::string, int> CPeerWorkload::Expected(int clock) const {
    std::map<std::string, int> out;
    for (int block = 0; block < m_nBlocks; ++block) {
        const SOperands& ops = m_operands[static_cast<std::size_t>(block)];
        const std::string index = std::to_string(block);
        switch (m_kind) {
            case EPeerKind::Chains:
                out["c" + index] = clock ^ (kChainLength % 2);
                break;
            case EPeerKind::Adders: {
                // The 64-bit mask widens the sum, which keeps the carry out as bit 32. For p = 1
                // and q = 2 a high clock gives 4, a low one 0x1FFFFFFFB.
                const std::uint64_t mask = clock != 0 ? 0 : 0xFFFFFFFFu;
                const std::uint64_t sum = (ops.p ^ mask) + (ops.q ^ mask) + clock;
                for (int i = 0; i <= kAdderBits; ++i) {
                    out["a" + index + "s" + std::to_string(i)] = static_cast<int>(sum >> i & 1u);
                }
                break;
            }
            case EPeerKind::Multipliers: {
                const std::uint32_t mask = clock != 0 ? 0 : 0xFFFFu;
                // Only the low 16 bits of each pattern count, as in AddMultiplier. The largest
                // product, 65535 squared, still fits 32 bits.
                const std::uint32_t product =
                    ((ops.p ^ mask) & 0xFFFFu) * ((ops.q ^ mask) & 0xFFFFu);
                for (int i = 0; i < 2 * kMultiplierBits; ++i) {
                    out["m" + index + "p" + std::to_string(i)] =
                        static_cast<int>(product >> i & 1u);
                }
                break;
            }
        }
    }
    return out;
}
