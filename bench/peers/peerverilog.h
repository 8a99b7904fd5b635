#pragma once

#include <string>

class CPeerWorkload;

// The workload as a Verilog gate-level netlist with a clock testbench in one module. Every
// gate has the delay #10 of our and/or/xor/not gates (our occasional 14 has no counterpart).
// The clock is low and high for the workload's half period, as our clock device; after the
// cycles (`+cycles=N` on the vvp command line, else `cycles`) and the settling time the
// testbench prints one line "name level" per named output and ends.
std::string PeerVerilog(const CPeerWorkload& workload, int cycles);
