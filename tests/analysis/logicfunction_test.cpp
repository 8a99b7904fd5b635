/*
 * Builds logic functions from truth tables and from lines of expressions, then checks their
 * values, their minimal forms and the messages for input that is refused. Both sources end in the
 * same shape: lists of input and output names and, per output, one character for each minterm.
 * Forms and values are matched to outputs by their position in the output list.
 */
#include "analysis/logicfunction.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/expression.h"
#include "fileformat/textfile.h"
#include "testing/testtablereader.h"
#include "testing/truthtable.h"
#include "tests/fileformat/circuitbuilder.h"

namespace {

CTestTable Table(const std::string& text) {
    const CTestTableReader reader(text);
    // The tables refused further down also pass this check, so it is FromTable, not the reader,
    // that turns them away.
    EXPECT_EQ(reader.GetErrors(), "");
    return reader.GetTable();
}

TEST(LogicFunction, TheFullAdderMinimisesToItsTextbookForms) {
    std::string text;
    ASSERT_TRUE(ReadTextFile(
        (std::filesystem::path(QUARN_SOURCE_DIR) / "examples" / "Volladdierer.tvx").string(),
        text));
    auto root = circuit::ReadDocumentText(text).root;
    CTestTable table;
    std::string error;
    ASSERT_TRUE(CTruthTable::Make(root.get(), {}, {}, table, error)) << error;
    CLogicFunction function;
    ASSERT_TRUE(CLogicFunction::FromTable(table, function, error)) << error;
    const std::vector<CMinimalForm> forms = function.Minimize(EForm::Disjunctive, false);
    // This order is what the indices below rest on: forms[0] belongs to Co and forms[1] to S.
    ASSERT_EQ(function.m_outputs, (std::vector<std::string>{"Co", "S"}));
    EXPECT_EQ(CExpression::FromForm(forms[0], 3).ToText(function.m_inputs), "A&B | A&Cin | B&Cin");
    // S is the parity of three inputs. No two of its ones are neighbours, so nothing merges and
    // all four terms keep three literals.
    EXPECT_EQ(CExpression::FromForm(forms[1], 3).ToText(function.m_inputs),
              "A&B&Cin | A&!B&!Cin | !A&B&!Cin | !A&!B&Cin");
    const std::vector<CMinimalForm> products = function.Minimize(EForm::Conjunctive, false);
    EXPECT_EQ(CExpression::FromForm(products[0], 3).ToText(function.m_inputs),
              "(A | B) & (A | Cin) & (B | Cin)");
}

TEST(LogicFunction, RowsLeftOutOfATableAreDontCares) {
    CLogicFunction function;
    std::string error;
    ASSERT_TRUE(
        CLogicFunction::FromTable(Table("A B | Y\n1 1 | 1\n0 0 | 0\n0 1 | x\n"), function, error))
        << error;
    // The place is the minterm number, not the order of the rows: 00 gives 0, 01 is written as x,
    // 10 has no row and becomes x, and 11 gives 1. Writing the table back lists all four rows in
    // counting order.
    EXPECT_EQ(std::string(function.m_values[0].begin(), function.m_values[0].end()), "0xx1");
    const CTestTable full = function.ToTable();
    EXPECT_EQ(full.ToText(""), "A B | Y\n0 0 | 0\n0 1 | x\n1 0 | x\n1 1 | 1\n");
}

TEST(LogicFunction, TablesItCannotAnalyseAreRefusedByLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A | Y\nC | 1\n", "Zeile 2: Ein Eingang einer Wahrheitstabelle ist 0 oder 1.\n"},
        {"A | Y\n1 | 7\n", "Zeile 2: Der Ausgang Y ist \"7\"; analysiert werden nur 0, 1 und x.\n"},
        {"A | Y\n1 | 1\n1 | 0\n",
         "Zeile 3: Dieselben Eingänge stehen schon in Zeile 2 mit einem anderen Ausgang Y.\n"},
    };
    for (const auto& [text, message] : cases) {
        CLogicFunction function;
        std::string error;
        EXPECT_FALSE(CLogicFunction::FromTable(Table(text), function, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(LogicFunction, ExpressionsGiveInputsInOrderOfAppearance) {
    CLogicFunction function;
    std::string error;
    // The comment line, the empty line and the carriage returns are passed over. S stands before
    // Co because outputs keep the order of their lines.
    ASSERT_TRUE(CLogicFunction::FromExpressions(
        "# Volladdierer\r\nS = A ^ B ^ Ci\r\n\r\nCo = A&B | A&Ci | B&Ci\r\n", function, error))
        << error;
    EXPECT_EQ(function.m_inputs, (std::vector<std::string>{"A", "B", "Ci"}));
    EXPECT_EQ(function.m_outputs, (std::vector<std::string>{"S", "Co"}));
    EXPECT_EQ(std::string(function.m_values[1].begin(), function.m_values[1].end()), "00010111");

    // Columns start again on each line: "Z = (B" has six characters, so the missing bracket is
    // reported at column 7. The last two faults concern the text as a whole and name no line.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {"Y = A\nZ = (B\n", "Zeile 2, Spalte 7: Hier fehlt die schließende Klammer zu Spalte 5.\n"},
        {"Y = A\nY = B\n", "Zeile 2: Der Ausgang Y ist schon beschrieben.\n"},
        {"Y = A & Y\n", "Der Name Y ist zugleich Eingang und Ausgang.\n"},
        {"# nichts\n", "Es ist kein Ausgang beschrieben (eine Zeile NAME = AUSDRUCK).\n"},
    };
    for (const auto& [text, message] : faults) {
        EXPECT_FALSE(CLogicFunction::FromExpressions(text, function, error)) << text;
        EXPECT_EQ(error, message);
    }
}

}  // namespace
