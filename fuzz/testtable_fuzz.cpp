// Test tables come from teachers and course platforms: read any text as a table, write it
// again, and run it briefly against a small circuit (switch S, inverter, LED L).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "components/circuitreader.h"
#include "model/component.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"

namespace {

// Enough for the circuit to settle; the reader and the runner's checks are the subject here.
constexpr int FUZZ_TICKS = 64;
constexpr std::size_t FUZZ_ROWS = 32;

// tests/fixtures/switch.tvx
const char CIRCUIT[] = R"(<?xml version="1.0"?>
<!DOCTYPE tavex>
 <component type="complex" position="0,0" size="0,0" status="visible" id="Schaltung">
  <ports>
  </ports>
  <component type="switch" position="40,40" size="20,20" status="compact" name="S" id="#0">
   <ports>
   <port type="output" location="right,0" id="#1" link="#7"/>
   </ports>
  </component>
  <component type="not" position="140,40" size="30,20" status="compact" id="#2">
   <ports>
   <port type="input" location="left,0" id="#4" link="#8" name="1" />
   <port type="output" location="right,0" id="#3" link="#10" negat />
   </ports>
  </component>
  <component type="led" position="240,40" size="20,20" status="compact" name="L" id="#5">
   <ports>
   <port type="input" location="left,0" id="#6" link="#11"/>
   </ports>
  </component>
  <component type="wire" position="0,0" size="0,0" status="compact" id="#7">
   <ports>
   <port type="input" location="top,0" id="#9" link="#1" name="NLPART" />
   <port type="output" location="top,0" id="#8" link="#2" name="NLPART" />
   </ports>
   <data>
   <wire p="70,50" q="130,50" />
   </data>
  </component>
  <component type="wire" position="0,0" size="0,0" status="compact" id="#10">
   <ports>
   <port type="input" location="top,0" id="#12" link="#3" name="NLPART" />
   <port type="output" location="top,0" id="#11" link="#5" name="NLPART" />
   </ports>
   <data>
   <wire p="180,50" q="230,50" />
   </data>
  </component>
 </component>
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CTestTableReader reader(std::string(reinterpret_cast<const char*>(data), size));
    if (!reader.GetErrors().empty()) {
        return 0;
    }
    // A sound table written out reads back without faults.
    if (!CTestTableReader(reader.GetTable().ToText("")).GetErrors().empty()) {
        __builtin_trap();
    }
    CTestTable table = reader.GetTable();
    table.m_nSettle = std::min(table.m_nSettle, FUZZ_TICKS);
    table.m_rows.resize(std::min(table.m_rows.size(), FUZZ_ROWS));
    for (CTestRow& row : table.m_rows) {
        row.wait = std::min(row.wait, FUZZ_TICKS);
    }
    CCircuitReader circuit(CIRCUIT);
    if (circuit.ReadPrologue()) {
        std::unique_ptr<CComponent> root = circuit.ReadRoot();
        circuit.ResolveLinks();
        CTestRunner runner(table, root.get());
        for (const CRowResult& result : runner.RunAll()) {
            runner.DescribeOutputs(result.row, result.seen);
        }
    }
    return 0;
}
