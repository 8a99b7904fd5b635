/*
 * Assembles the module as one string: a wire per gate output, the gates as primitives, then a
 * testbench that runs the clock, waits and prints the outputs. Half period and settling time come
 * from the workload, and net numbers become Verilog names through NetName.
 */
#include "bench/peers/peerverilog.h"

#include "bench/peers/peerworkload.h"
#include "components/gate.h"

namespace {

std::string NetName(int net) {
    return net == CPeerNetlist::kClock ? "clk" : "n" + std::to_string(net);
}

}  // namespace

std::string PeerVerilog(const CPeerWorkload& workload, int cycles) {
    const CPeerNetlist& netlist = workload.Netlist();
    const std::string half = std::to_string(workload.HalfPeriod());
    std::string text = "// " + workload.Name() + ": " + std::to_string(workload.GateCount()) +
                       " gates\nmodule bench;\n  reg clk;\n  integer cycles, i;\n";
    for (const CPeerNetlist::SGate& gate : netlist.m_gates) {
        text += "  wire " + NetName(gate.output) + ";\n";
    }
    for (const CPeerNetlist::SGate& gate : netlist.m_gates) {
        // Our type names of these four kinds are the Verilog primitives.
        text += "  " + std::string(CGate::TypeName(gate.kind)) + " #10 (" + NetName(gate.output);
        for (const int in : gate.inputs) {
            text += ", " + NetName(in);
        }
        text += ");\n";
    }
    text += "  initial begin\n    clk = 0;\n";
    // $value$plusargs yields 0 without a matching argument, and the cycle count passed in then
    // applies.
    text += "    if (!$value$plusargs(\"cycles=%d\", cycles)) cycles = " + std::to_string(cycles) +
            ";\n";
    // Each cycle ends with the clock low: a half period of 50 and 3 cycles take 300 time units.
    text += "    for (i = 0; i < cycles; i = i + 1) begin\n      #" + half + " clk = 1;\n      #" +
            half + " clk = 0;\n    end\n";
    text += "    #" + std::to_string(workload.Settle()) + ";\n";
    for (const CPeerNetlist::SOutput& out : netlist.m_outputs) {
        text += "    $display(\"" + out.name + " %b\", " + NetName(out.net) + ");\n";
    }
    text += "    $finish;\n  end\nendmodule\n";
    return text;
}
