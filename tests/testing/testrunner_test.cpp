/*
 * Runs test tables against circuits, some read from the source tree and some built in code, and
 * checks which rows pass and what the outputs showed. The usual path turns table text into a
 * CTestTable, hands it with the circuit to a CTestRunner, looks at GetErrors and then calls
 * RunAll, whose results carry a pass flag and the values seen. Two tests hand their own CSimulator
 * to Start and RunRow instead, so that they can read its clock or its pending events. There Start
 * comes first, and the rows share one simulator whose time runs on from row to row.
 */
#include "testing/testrunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "fileformat/textfile.h"
#include "sim/simulator.h"
#include "testing/testtablereader.h"
#include "tests/fileformat/circuitbuilder.h"

namespace {

const std::filesystem::path kSource(QUARN_SOURCE_DIR);

// A failed read is recorded with EXPECT_TRUE, since a fatal assertion cannot be used in a function
// that returns a value; the caller still gets whatever the text parses to.
std::unique_ptr<CComponent> ReadCircuit(const std::filesystem::path& path) {
    std::string text;
    EXPECT_TRUE(ReadTextFile(path.string(), text)) << path;
    return circuit::ReadDocumentText(text).root;
}

// The table is returned by value because the reader that holds it ends with this function.
CTestTable Table(const std::string& text) {
    const CTestTableReader reader(text);
    EXPECT_EQ(reader.GetErrors(), "");
    return reader.GetTable();
}

// Only lays a wire whose two ends sit on the ports' points. The tests here call RebuildConnections
// once after the last wire to turn positions into connections.
void Connect(CComponent* level, COutputPort* from, CInputPort* to) {
    const CPoint a = from->GetConnectionPoint();
    const CPoint b = to->GetConnectionPoint();
    circuit::AddWire(level, a.x, a.y, b.x, b.y);
}

// Switch A drives the number display's first input (weight 8), B the seven-segment display's
// second (segment b), C an output pin; the LED stays unconnected.
std::unique_ptr<CComplexComponent> DisplayCircuit() {
    auto root = circuit::NewDocument();
    CIoDevice* a = circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 20, "A");
    CIoDevice* b = circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 200, "B");
    CIoDevice* c = circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 400, "C");
    CIoDevice* number = circuit::AddDevice(root.get(), DEVICE_NUMBER_DISPLAY, 200, 60, "N");
    CIoDevice* segments = circuit::AddDevice(root.get(), DEVICE_SEVEN_SEGMENT, 200, 200, "D");
    CIoDevice* pin = circuit::AddDevice(root.get(), DEVICE_OUTPUT_PIN, 200, 400, "P");
    circuit::AddDevice(root.get(), DEVICE_LED, 400, 400, "L");
    Connect(root.get(), a->m_outputs[0], number->m_inputs[0]);
    Connect(root.get(), b->m_outputs[0], segments->m_inputs[1]);
    Connect(root.get(), c->m_outputs[0], pin->m_inputs[0]);
    RebuildConnections(root.get());
    return root;
}

TEST(TestRunner, PassesTheHalfAddersTableAndShowsWhatAFailingRowSaw) {
    auto root = ReadCircuit(kSource / "examples" / "Halbaddierer.tvx");
    // The second row is wrong on purpose: 1 + 1 is binary 10, so the circuit gives S=0 C=1 where
    // the table asks for S=1 C=1.
    CTestRunner runner(Table("A B | S C\n0 0 | 0 0\n1 1 | 1 1\n0 1 | 1 0\n"), root.get());
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].passed);
    EXPECT_FALSE(results[1].passed);
    EXPECT_TRUE(results[2].passed);
    EXPECT_EQ(runner.DescribeInputs(1), "A=1 B=1");
    // An empty list of seen values makes DescribeOutputs print what the table expects; with a
    // row's seen values it prints those instead.
    EXPECT_EQ(runner.DescribeOutputs(1, {}), "S=1 C=1");
    EXPECT_EQ(runner.DescribeOutputs(1, results[1].seen), "S=0 C=1");
}

// A component whose evaluation finds no memory: the run stops as at the event limit, every row
// is still reported with what it saw, and nothing escapes to the program.
class CMemoryHungry : public CComponent {
public:
    explicit CMemoryHungry(CComponent* parent) : CComponent(parent, CComponentFrame(), "#99") {}
    void Simulate(CSimulator*) override { throw std::bad_alloc(); }
};

TEST(TestRunner, MemoryRunningOutStopsTheRunAndEveryRowIsStillReported) {
    auto root = ReadCircuit(kSource / "examples" / "Halbaddierer.tvx");
    root->m_children.push_back(new CMemoryHungry(root.get()));
    CTestRunner runner(Table("A B | S C\n0 0 | 0 0\n1 1 | 0 1\n"), root.get());
    ASSERT_EQ(runner.GetErrors(), "");
    std::vector<CRowResult> results;
    // The results are declared outside the macro because the assignment inside it must stay
    // visible to the checks that follow.
    ASSERT_NO_THROW(results = runner.RunAll());
    ASSERT_EQ(results.size(), 2u);
    // One seen value for each of the outputs S and C, even in the row after the one where memory
    // ran out. Whether the rows pass is left open.
    EXPECT_EQ(results[1].seen.size(), 2u);
}

TEST(TestRunner, ComparesDisplaysByValueSegmentsByLetterAndPinsByLevel) {
    auto root = DisplayCircuit();
    // The first row expects no lit segment, written as -. In the second, A=1 puts weight 8 on N, B
    // lights segment b and C raises P. The third repeats those inputs but expects 9, bc, 0 and 0,
    // so each of its outputs differs.
    CTestRunner runner(Table("A B C | N D P L\n"
                             "0 0 0 | 0 - 0 x\n"
                             "1 1 1 | 8 b 1 x\n"
                             "1 1 1 | 9 bc 0 0\n"),
                       root.get());
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].passed);
    EXPECT_TRUE(results[1].passed);
    EXPECT_FALSE(results[2].passed);
    // The unconnected LED reads Z, which the x in the first two rows accepts and the 0 in this row
    // does not.
    EXPECT_EQ(results[2].seen, (std::vector<std::string>{"8", "b", "1", "Z"}));
}

TEST(TestRunner, ColumnsThatNameNoneOrSeveralOrAValueTheDeviceCannotShowRunNothing) {
    auto root = DisplayCircuit();
    circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 600, "A");
    circuit::AddDevice(root.get(), DEVICE_LABEL, 20, 700, "Q");
    // A now names two switches, and Q names a label, which does not count as a switch. The values
    // 16, 2, aa and 5 are wrong too, but go unreported while the header has faults.
    CTestRunner runner(Table("A Q | N D L\n"
                             "0 0 | 16 2 1\n"
                             "0 0 | 15 aa 5\n"),
                       root.get());
    EXPECT_EQ(runner.GetErrors(),
              "Zeile 1: Mehrere Schalter mit dem Namen A.\n"
              "Zeile 1: Kein Schalter mit dem Namen Q.\n");
    EXPECT_TRUE(runner.RunAll().empty());

    // With a header that resolves, the values are checked: N takes 15 but not 16, D takes neither
    // a digit nor the same letter twice, and L takes 1 but not 5.
    CTestRunner values(Table("B | N D L\n0 | 16 2 1\n0 | 15 aa 5\n"), root.get());
    EXPECT_EQ(values.GetErrors(),
              "Zeile 2: N kann 16 nicht zeigen.\n"
              "Zeile 2: D kann 2 nicht zeigen.\n"
              "Zeile 3: D kann aa nicht zeigen.\n"
              "Zeile 3: L kann 5 nicht zeigen.\n");
}

TEST(TestRunner, PulsesCarryTheFlipFlopsStateIntoTheFollowingRows) {
    auto root = ReadCircuit(kSource / "examples" / "RSFlipflop.tvx");
    // C pulses an input for its row. Q stays 1 in the second row and 0 in the fourth with both
    // inputs at 0, so state must survive between rows; the last row expects 1 and therefore fails.
    CTestRunner runner(Table("S R | Q\nC 0 | 1\n0 0 | 1\n0 C | 0\n0 0 | 1\n"), root.get());
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].passed);
    EXPECT_TRUE(results[1].passed);
    EXPECT_TRUE(results[2].passed);
    EXPECT_FALSE(results[3].passed);
    EXPECT_EQ(results[3].seen, std::vector<std::string>{"0"});
}

TEST(TestRunner, ACircuitThatNeverSettlesIsCheckedAfterTheBudgetAndTheWait) {
    auto root = circuit::NewDocument();
    CIoDevice* clock = circuit::AddDevice(root.get(), DEVICE_CLOCK, 20, 20);
    CIoDevice* led = circuit::AddDevice(root.get(), DEVICE_LED, 200, 20, "L");
    Connect(root.get(), clock->m_outputs[0], led->m_inputs[0]);
    RebuildConnections(root.get());
    CTestRunner runner(Table("# settle 250\n| L\n| 1\n| 1 | wait 200\n"), root.get());
    CSimulator sim;
    runner.Start(sim);
    EXPECT_TRUE(runner.RunRow(sim, 0).passed);
    EXPECT_EQ(sim.GetTime(), 250);
    EXPECT_TRUE(runner.RunRow(sim, 1).passed);
    // The clock keeps producing events, so each row uses its whole budget: the first ends at 250,
    // the second at 250 + 250 + 200 = 700.
    EXPECT_EQ(sim.GetTime(), 700);
}

TEST(TestRunner, ASettledCircuitStopsBeforeTheBudgetAndEverySwitchStartsAtZero) {
    auto root = ReadCircuit(kSource / "tests" / "fixtures" / "switch.tvx");
    // The switch is on before the run and no column sets it, so the row's result depends on Start
    // putting it back to 0.
    static_cast<CIoDevice*>(root->m_children[0])->m_nState = 1;
    CTestRunner runner(Table("| L\n| 1\n"), root.get());
    CSimulator sim;
    runner.Start(sim);
    EXPECT_TRUE(runner.RunRow(sim, 0).passed);
    // No events are left and the time is far below the default budget of 1000, so the row ended
    // because the circuit came to rest.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
    EXPECT_LT(sim.GetTime(), 100);
}

}  // namespace
