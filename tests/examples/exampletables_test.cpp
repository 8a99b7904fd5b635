// Every test table shipped beside an example reads without faults and passes against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/circuitreader.h"
#include "fileformat/textfile.h"
#include "model/component.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

std::vector<std::string> ShippedTables() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".tvt") {
            // Keeps the name without its extension, because the test adds .tvt for the table and
            // .tvx for the circuit.
            names.push_back(entry.path().stem().string());
        }
    }
    return names;
}

TEST(ExampleTables, StandBesideTheAddersAndTheFlipFlop) {
    // The tests below run on whatever tables they find, so a deleted table would go unnoticed
    // there; this list makes it a failure.
    for (const char* name : {"Halbaddierer", "Volladdierer", "Addierer4Bit", "RSFlipflop"}) {
        EXPECT_TRUE(std::filesystem::exists(kExamples / (std::string(name) + ".tvt"))) << name;
    }
}

class ExampleTable : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleTable, PassesEveryRowAgainstItsCircuit) {
    std::string table;
    std::string circuit;
    ASSERT_TRUE(ReadTextFile((kExamples / (GetParam() + ".tvt")).string(), table));
    ASSERT_TRUE(ReadTextFile((kExamples / (GetParam() + ".tvx")).string(), circuit));
    const CTestTableReader reader(table);
    // Comparing with an empty string rather than asking for success prints the reader's faults
    // when there are some.
    ASSERT_EQ(reader.GetErrors(), "");
    CCircuitReader circuitReader(circuit);
    ASSERT_TRUE(circuitReader.ReadPrologue());
    std::unique_ptr<CComponent> root = circuitReader.ReadRoot();
    circuitReader.ResolveLinks();
    // The runner gets a plain pointer, so root keeps the circuit and has to live until the last
    // result is described.
    CTestRunner runner(reader.GetTable(), root.get());
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    // Ensures that no row was left out, since the loop below would pass over a missing result.
    EXPECT_EQ(results.size(), reader.GetTable().m_rows.size());
    for (const CRowResult& result : results) {
        // The result holds the row's index in the table; the message gives the line in the file
        // instead.
        EXPECT_TRUE(result.passed) << "Zeile " << reader.GetTable().m_rows[result.row].line << ": "
                                   << runner.DescribeOutputs(result.row, result.seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleTable, ::testing::ValuesIn(ShippedTables()),
                         [](const auto& info) { return info.param; });

}  // namespace
