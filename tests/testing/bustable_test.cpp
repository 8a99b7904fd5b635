// Test tables on buses: a column names its width ("Daten[8]"), its values are decimal, 0x1F or
// 0b0101 (outputs also x for any value or any digit), a run drives switch rows and checks the
// bits that count, and a truth table runs through every bit of its bus inputs in hex.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "testing/truthtable.h"

namespace {

// Each case gives a text, a column width and whether x is allowed, then the value and the care
// mask expected. The mask has a 1 for each bit a row compares: 31 in eight bits gives 0xFF, while
// an x clears four bits in hex and one in binary. So 0b10x1 gives value 1001 with care 1101, and
// 0xx5 in six bits leaves only the low digit counting, care 0x0F. Fit goes by value and not by
// digits written, which is why 0x0001F is accepted in five bits.
TEST(BusTable, ReadsBusValuesInEachFormAndOnlyWhereTheyFit) {
    const struct {
        const char* text;
        int width;
        bool dontCare;
        bool fits;
        std::uint64_t value;
        std::uint64_t care;
    } cases[] = {
        {"31", 8, false, true, 31, 0xFF},
        {"0x1F", 8, false, true, 0x1F, 0xFF},
        {"0x1f", 5, false, true, 0x1F, 0x1F},
        {"0b0101", 4, false, true, 5, 0xF},
        {"0x0001F", 5, false, true, 0x1F, 0x1F},
        {"255", 8, false, true, 255, 0xFF},
        {"256", 8, false, false, 0, 0},
        {"0x100", 8, false, false, 0, 0},
        {"0b111", 2, false, false, 0, 0},
        {"18446744073709551615", 64, false, true, ~std::uint64_t{0}, ~std::uint64_t{0}},
        {"18446744073709551616", 64, false, false, 0, 0},
        {"0xFFFFFFFFFFFFFFFF", 64, false, true, ~std::uint64_t{0}, ~std::uint64_t{0}},
        {"0x1FFFFFFFFFFFFFFFF", 64, false, false, 0, 0},
        {"0x", 8, false, false, 0, 0},
        {"0x1G", 8, false, false, 0, 0},
        {"0b102", 8, false, false, 0, 0},
        {"-1", 8, false, false, 0, 0},
        {"C", 8, false, false, 0, 0},
        {"x", 8, false, false, 0, 0},
        {"x", 8, true, true, 0, 0},
        {"0x1x", 8, true, true, 0x10, 0xF0},
        {"0b10x1", 4, true, true, 0b1001, 0b1101},
        {"0xx5", 6, true, true, 0x05, 0x0F},
        {"0x1X", 8, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        CBusCell cell;
        EXPECT_EQ(ParseBusCell(c.text, c.width, c.dontCare, cell), c.fits) << c.text;
        // For a rejected text only the return value is checked; what the cell holds then is left
        // open.
        if (c.fits) {
            EXPECT_EQ(cell.value, c.value) << c.text;
            EXPECT_EQ(cell.care, c.care) << c.text;
        }
    }
}

TEST(BusTable, AHeadingNamesItsWidthAndTheValuesAreCheckedAgainstIt) {
    const CTestTableReader reader(
        "Daten[8] \"B c\"[4] T | S[12] L\n"
        "0x1F 0b0101 C | 0x1x 1\n"
        "256 3 0 | 0 0\n"
        "1 C 0 | 0xG 0\n");
    EXPECT_EQ(reader.GetErrors(),
              "Zeile 3: Der Eingang Daten (8 Bit) hat den Wert 256; erlaubt sind Zahlen von 0 "
              "bis 255, dezimal, als 0x1F oder als 0b0101.\n"
              "Zeile 4: Der Eingang B c (4 Bit) hat den Wert C; erlaubt sind Zahlen von 0 bis "
              "15, dezimal, als 0x1F oder als 0b0101.\n"
              "Zeile 4: Der Ausgang S (12 Bit) hat den Wert 0xG; erlaubt sind x und Zahlen von 0 "
              "bis 4095, dezimal, als 0x1F oder als 0b0101, mit x für beliebige Ziffern.\n");
    const CTestTable& table = reader.GetTable();
    EXPECT_EQ(table.m_inputs, (std::vector<std::string>{"Daten", "B c", "T"}));
    // A width of 0 marks a column whose heading names none, here T and further down L.
    EXPECT_EQ(table.m_inputWidths, (std::vector<int>{8, 4, 0}));
    EXPECT_EQ(table.m_outputs, (std::vector<std::string>{"S", "L"}));
    EXPECT_EQ(table.m_outputWidths, (std::vector<int>{12, 0}));
    // A row with a bad value is reported but not kept, so of the three rows just the first
    // remains.
    ASSERT_EQ(table.m_rows.size(), 1u);
    EXPECT_EQ(table.m_rows[0].InputText(0), "0x1F");
    EXPECT_EQ(table.m_rows[0].InputText(1), "0b0101");
    EXPECT_EQ(table.m_rows[0].InputText(2), "C");
}

// Brackets that hold no number from 1 to 64 stay part of the name, and so do brackets inside
// quotes. Writing follows the same rule: C[2] needs quotes because it would otherwise be read as a
// width, and A[0] needs none. The width itself stands outside the quotes.
TEST(BusTable, WidthsOutsideOneToSixtyFourAreNoWidthsAndSuchNamesAreQuoted) {
    const CTestTableReader reader("A[0] B[65] \"C[2]\" D[x] | S[64]\n0 1 0 1 | 0\n");
    EXPECT_EQ(reader.GetErrors(), "");
    EXPECT_EQ(reader.GetTable().m_inputs,
              (std::vector<std::string>{"A[0]", "B[65]", "C[2]", "D[x]"}));
    EXPECT_EQ(reader.GetTable().m_outputWidths, (std::vector<int>{64}));
    EXPECT_EQ(CTestTable::QuoteName("C[2]"), "\"C[2]\"");
    EXPECT_EQ(CTestTable::QuoteName("A[0]"), "A[0]");
    EXPECT_EQ(CTestTable::Heading("Daten ein", 8), "\"Daten ein\"[8]");

    // A table filled by hand is written and read back; names, widths and values have to survive
    // the trip. The width vectors run parallel to the name vectors.
    CTestTable table;
    table.m_inputs = {"Daten ein", "T"};
    table.m_inputWidths = {8, 0};
    table.m_outputs = {"Q[2]", "S"};
    table.m_outputWidths = {0, 16};
    CTestRow row;
    // The bus column has '#' here and its text in busInputs; the single-bit column has its
    // character here and an empty bus text.
    row.inputs = {'#', 'C'};
    row.busInputs = {"0xA5", ""};
    // Sixteen bits are four hex digits, 0, x, 1 and F, so bits 8 to 11 are the ones that do not
    // count.
    row.outputs = {"1", "0x0x1F"};
    table.m_rows.push_back(row);
    const std::string text = table.ToText("");
    EXPECT_EQ(text, "\"Daten ein\"[8] T | \"Q[2]\" S[16]\n0xA5           C | 1      0x0x1F\n");
    const CTestTableReader again(text);
    ASSERT_EQ(again.GetErrors(), "");
    EXPECT_EQ(again.GetTable().m_inputWidths, table.m_inputWidths);
    EXPECT_EQ(again.GetTable().m_outputs, table.m_outputs);
    EXPECT_EQ(again.GetTable().m_rows[0].InputText(0), "0xA5");
}

// Switch rows A (8 bits) and B (one bit) and LED rows: L shows A, M is driven by nothing.
struct CBusBench {
    // The initializers of the pointers below call Add, which uses root, so root has to stay
    // declared before them.
    CComplexComponent root{nullptr, CComponentFrame(), "Schaltung"};
    CIoDevice* a = Add(DEVICE_SWITCH, "A", 8);
    CIoDevice* b = Add(DEVICE_SWITCH, "B", 1);
    CIoDevice* l = Add(DEVICE_LED, "L", 8);
    CIoDevice* m = Add(DEVICE_LED, "M", 4);

    CBusBench() {
        // A link has two ends, and both are set by hand: the LED's input names the output it
        // reads, and the output names the device that receives it.
        l->m_inputs[0]->SetLink(a->m_outputs[0]);
        a->m_outputs[0]->SetReceiver(l);
    }
    CIoDevice* Add(int kind, const char* name, int width) {
        auto* device = new CIoDevice(&root, CComponentFrame(), root.MakeId(), kind);
        device->SetName(name);
        device->SetDeviceWidth(width);
        root.AddChild(device);
        return device;
    }
};

// L repeats A, so the decimal 200 has to match 0b11001000, and 5 matches 0x0x because only the
// high digit counts. Row 3 fails on M alone, since its L is x, and row 4 fails on L alone, with 3
// seen where 4 is expected.
TEST(BusTable, ARunDrivesSwitchRowsAndChecksOnlyTheBitsThatCount) {
    CBusBench bench;
    const CTestTableReader reader(
        "A[8] B | L[8] M[4]\n"
        "0x1F 0 | 31 x\n"
        "200 1 | 0b11001000 x\n"
        "0b101 0 | 0x0x x\n"
        "7 0 | x 0x0\n"
        "3 1 | 0x04 0xx\n"
        "0 0 | 0x0x 0bxxxx\n");
    ASSERT_EQ(reader.GetErrors(), "");
    CTestRunner runner(reader.GetTable(), &bench.root);
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 6u);
    const bool passed[] = {true, true, true, false, false, true};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].passed, passed[i]) << "row " << i;
    }
    // Seen values are in hex with as many digits as the width needs: eight bits give 0x07, and the
    // four open bits of M give the single digit Z.
    EXPECT_EQ(results[3].seen, (std::vector<std::string>{"0x07", "0xZ"}))
        << "an undriven row is open, and a cared-for open bit fails";
    EXPECT_EQ(runner.DescribeInputs(4), "A=3 B=1");
    EXPECT_EQ(runner.DescribeOutputs(4, results[4].seen), "L=0x03 M=0xZ");
}

// The reader knows no circuit and accepts these tables; the widths are compared when a runner is
// built with the root, before a row runs. A part of one bit belongs under a bare name, hence B and
// not B[1]. The last case has two wrong columns and gets a message for each.
TEST(BusTable, AColumnWhoseWidthIsNotItsPartsIsNamedWithTheHeadingItNeeds) {
    CBusBench bench;
    const struct {
        const char* table;
        const char* errors;
    } cases[] = {
        {"A B | L[8]\n0 0 | 0\n", "Zeile 1: A hat 8 Bit; die Kopfzeile nennt es A[8].\n"},
        {"A[4] B | L[8]\n0 0 | 0\n", "Zeile 1: A hat 8 Bit; die Kopfzeile nennt es A[8].\n"},
        {"A[8] B[2] | L\n0 0 | 0\n",
         "Zeile 1: B hat 1 Bit; die Kopfzeile nennt es B.\n"
         "Zeile 1: L hat 8 Bit; die Kopfzeile nennt es L[8].\n"},
    };
    for (const auto& c : cases) {
        const CTestTableReader reader(c.table);
        ASSERT_EQ(reader.GetErrors(), "") << c.table;
        EXPECT_EQ(CTestRunner(reader.GetTable(), &bench.root).GetErrors(), c.errors) << c.table;
    }
}

// The reader takes B[2] for a two-bit column B, but the circuit has a one-bit switch whose whole
// name is B[2]. The runner has to match the heading as written and then treat the column as a
// single bit.
TEST(BusTable, AHeadingThatNamesAPartWithBracketsInItsNameStillFindsIt) {
    CBusBench bench;
    bench.b->SetName("B[2]");
    const CTestTableReader reader("A[8] B[2] | L[8]\n5 1 | 5\n9 0 | 9\n");
    ASSERT_EQ(reader.GetErrors(), "");
    CTestRunner runner(reader.GetTable(), &bench.root);
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].passed && results[1].passed);
    // The last row set the switch back to 0 after the first had set it to 1.
    EXPECT_EQ(bench.b->m_nState, 0);
    // 3 fits the two bits read from the heading but not the one-bit part, so the error comes from
    // the runner and lists the values of a single-bit column.
    const CTestTableReader wrong("A[8] B[2] | L[8]\n5 3 | 5\n");
    EXPECT_EQ(CTestRunner(wrong.GetTable(), &bench.root).GetErrors(),
              "Zeile 2: Der Eingang B hat den Wert 3; erlaubt sind 0, 1 und C.\n");
}

TEST(BusTable, ATruthTableRunsThroughEveryBitOfItsBusInputsAndWritesThemInHex) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    const auto add = [&root](int kind, const char* name, int width) {
        auto* device = new CIoDevice(&root, CComponentFrame(), root.MakeId(), kind);
        device->SetName(name);
        device->SetDeviceWidth(width);
        root.AddChild(device);
        return device;
    };
    CIoDevice* a = add(DEVICE_SWITCH, "A", 2);
    add(DEVICE_SWITCH, "B", 1);
    CIoDevice* l = add(DEVICE_LED, "L", 6);
    CIoDevice* open = add(DEVICE_LED, "Z", 5);
    (void)open;
    // L reads A on a wider bus: across widths every bit is undefined.
    l->m_inputs[0]->SetLink(a->m_outputs[0]);
    a->m_outputs[0]->SetReceiver(l);
    CTestTable table;
    std::string error;
    ASSERT_TRUE(CTruthTable::Make(&root, {}, {}, table, error)) << error;
    const std::string text = table.ToText("");
    EXPECT_EQ(text.substr(0, text.find('\n')), "A[2] B | L[6] Z[5]");
    // Two bits of A and one of B make 2 to the power of 3 rows. Row 5 is binary 101: A takes the
    // upper two bits, 10, and B the last, 1.
    ASSERT_EQ(table.m_rows.size(), 8u);
    EXPECT_EQ(table.m_rows[5].InputText(0), "0x2");
    EXPECT_EQ(table.m_rows[5].InputText(1), "1");
    // Six and five bits both need two hex digits, so an output without a defined bit is written 0x
    // followed by two x. As x accepts any value, the same circuit passes the table when it is read
    // back below.
    EXPECT_EQ(table.m_rows[5].outputs, (std::vector<std::string>{"0xxx", "0xxx"}));
    // What it wrote is a table the circuit passes.
    const CTestTableReader reader(text);
    ASSERT_EQ(reader.GetErrors(), "") << text;
    CTestRunner runner(reader.GetTable(), &root);
    ASSERT_EQ(runner.GetErrors(), "");
    for (const CRowResult& result : runner.RunAll()) {
        EXPECT_TRUE(result.passed) << result.row;
    }

    table = CTestTable();
    // Sixteen more bits bring the inputs to 2 + 1 + 16 = 19, over the limit of 16, so Make returns
    // false with a message.
    add(DEVICE_SWITCH, "C", 16);
    EXPECT_FALSE(CTruthTable::Make(&root, {}, {}, table, error));
    EXPECT_EQ(error, "Die Tabelle hätte 19 Eingangsbits; höchstens 16 sind möglich.\n");
}

}  // namespace
