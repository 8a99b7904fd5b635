#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/peers/peernetlist.h"

enum class EPeerKind { Chains, Adders, Multipliers };

// One workload of the peer benchmark: identical blocks (inverter chains of 100, 32-bit
// ripple-carry adders or 16 x 16 array multipliers) side by side on one clock, as many as make
// about the gates asked for. Each adder and multiplier computes with operand bits taken from
// the clock or its inverse, so its operands flip between two values at every clock edge.
class CPeerWorkload {
public:
    CPeerWorkload(EPeerKind kind, int gates);

    static std::vector<EPeerKind> Kinds() {
        return {EPeerKind::Chains, EPeerKind::Adders, EPeerKind::Multipliers};
    }
    // "chains", "adders", "multipliers".
    static std::string KindName(EPeerKind kind);
    // "chains-10000": the kind and the size asked for.
    std::string Name() const;
    // The gates of the netlist, counted.
    int GateCount() const { return static_cast<int>(m_netlist.m_gates.size()); }
    const CPeerNetlist& Netlist() const { return m_netlist; }

    // The named outputs by arithmetic (not by the netlist) once everything has settled after
    // the clock went to `clock`.
    std::map<std::string, int> Expected(int clock) const;

    // Time units the clock stays low and high; longer than the slowest path can take.
    int HalfPeriod() const { return m_nHalfPeriod; }
    // Time units after the last clock edge by which every path has settled.
    int Settle() const { return m_nSettle; }
    // Simulation steps for `cycles` full clock periods and the settling after them; with
    // `high` one more rising edge.
    int Ticks(int cycles, bool high = false) const;
    // Cycles that keep a run busy for a few seconds.
    int DefaultCycles() const;

private:
    struct SOperands {
        std::uint32_t p;  // operand bits taken from the clock (1) or its inverse (0)
        std::uint32_t q;
    };
    void AddChain(int block);
    void AddAdder(int block, const SOperands& ops);
    void AddMultiplier(int block, const SOperands& ops);
    // The block's copies of the clock (phase 1) and its inverse (phase 0), and an operand
    // made of them by a pattern.
    std::vector<int> Operand(std::uint32_t pattern, int bits, int phase1, int phase0) const;
    // Ripple-carry sum of two bit vectors (-1: a constant 0), one bit longer than the longer.
    std::vector<int> AddBits(const std::vector<int>& x, const std::vector<int>& y, int carry);

    EPeerKind m_kind;
    int m_nGatesAsked;
    int m_nBlocks = 0;
    CPeerNetlist m_netlist;
    std::vector<SOperands> m_operands;
    int m_nHalfPeriod = 0;
    int m_nSettle = 0;
};
