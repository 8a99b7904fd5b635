/*
 * Builds truth tables from circuits with CTruthTable::Make and checks them as text, by running
 * them, or by the message of a refusal. Make takes the circuit and the wanted input and output
 * names, fills a CTestTable and returns true, or returns false and sets the error text. A made
 * table is an ordinary test table, so it can pass through ToText, CTestTableReader and
 * CTestRunner.
 */
#include "testing/truthtable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileformat/textfile.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "tests/fileformat/circuitbuilder.h"

namespace {

std::unique_ptr<CComponent> Example(const std::string& name) {
    std::string text;
    EXPECT_TRUE(
        ReadTextFile((std::filesystem::path(QUARN_SOURCE_DIR) / "examples" / name).string(), text));
    return circuit::ReadDocumentText(text).root;
}

TEST(TruthTable, TakesNamedSwitchesAndOutputsInDocumentOrderAndCountsInBinary) {
    auto root = Example("Volladdierer.tvx");
    CTestTable table;
    std::string error;
    // Empty name lists stand for the circuit's named switches and outputs. The first input is the
    // highest binary digit, so Cin changes from row to row; row 0 1 1 adds up to 2 and gives Co 1,
    // S 0.
    ASSERT_TRUE(CTruthTable::Make(root.get(), {}, {}, table, error)) << error;
    EXPECT_EQ(table.ToText(""),
              "A B Cin | Co S\n"
              "0 0 0   | 0  0\n"
              "0 0 1   | 0  1\n"
              "0 1 0   | 0  1\n"
              "0 1 1   | 1  0\n"
              "1 0 0   | 0  1\n"
              "1 0 1   | 1  0\n"
              "1 1 0   | 1  0\n"
              "1 1 1   | 1  1\n");
}

TEST(TruthTable, AMadeTableReadsBackAndPassesAgainstItsCircuit) {
    auto root = Example("Addierer4Bit.tvx");
    CTestTable made;
    std::string error;
    // The columns follow the order of the names given here, not that of the circuit. Four inputs
    // make 2^4 = 16 rows.
    ASSERT_TRUE(
        CTruthTable::Make(root.get(), {"Cin", "A3", "B3", "A0"}, {"Summe", "Co"}, made, error))
        << error;
    const CTestTableReader reader(made.ToText("Wahrheitstabelle"));
    ASSERT_EQ(reader.GetErrors(), "");
    // The circuit is loaded again so that no state left over from making the table can help the
    // run.
    auto fresh = Example("Addierer4Bit.tvx");
    CTestRunner runner(reader.GetTable(), fresh.get());
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 16u);
    for (const CRowResult& result : results) {
        EXPECT_TRUE(result.passed) << runner.DescribeInputs(result.row);
    }
    // Cin=1 A3=1 B3=1 A0=1: 1 + 8 + 8 + 1 = 18, Summe 2 and a carry.
    EXPECT_EQ(made.m_rows[15].outputs, (std::vector<std::string>{"2", "1"}));
}

TEST(TruthTable, AnUndefinedOutputIsWrittenAsAnyValue) {
    auto root = circuit::NewDocument();
    circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 20, "A");
    circuit::AddDevice(root.get(), DEVICE_LED, 200, 20, "L");
    CTestTable table;
    std::string error;
    ASSERT_TRUE(CTruthTable::Make(root.get(), {}, {}, table, error)) << error;
    // The unconnected LED has no defined level, and x lets the table still pass when it is run.
    EXPECT_EQ(table.ToText(""), "A | L\n0 | x\n1 | x\n");
}

TEST(TruthTable, RefusesMoreThanSixteenInputsNoOutputsAndUnknownNames) {
    auto root = circuit::NewDocument();
    for (int i = 0; i < 17; ++i) {
        circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 40 * i, "S" + std::to_string(i));
    }
    CTestTable table;
    std::string error;
    // The circuit has no output yet either, but the number of inputs is reported first. Naming
    // only S1 below gets past that limit and reaches the missing output.
    EXPECT_FALSE(CTruthTable::Make(root.get(), {}, {}, table, error));
    EXPECT_EQ(error, "Die Tabelle hätte 17 Eingänge; höchstens 16 sind möglich.\n");
    EXPECT_FALSE(CTruthTable::Make(root.get(), {"S1"}, {}, table, error));
    EXPECT_EQ(error, "Die Schaltung hat keinen benannten Ausgang (LED, Anzeige, Ausgangspin).\n");
    circuit::AddDevice(root.get(), DEVICE_LED, 200, 20, "L");
    EXPECT_FALSE(CTruthTable::Make(root.get(), {"S1", "T"}, {"L"}, table, error));
    EXPECT_EQ(error, "Kein Schalter mit dem Namen T.\n");
}

}  // namespace
