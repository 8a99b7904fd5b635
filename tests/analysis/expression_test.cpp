/*
 * Runs text through the expression parser and compares what comes out: a normalised reprint, an
 * error with its column, the names collected from the text, or a table of values. Parser and
 * printing share one list of names. A parser built with true adds the names it meets to that list,
 * while one built with false reports an unlisted name as a fault. The list therefore has to
 * outlive the parser and be handed to ToText only after parsing.
 */
#include "analysis/expression.h"

#include <gtest/gtest.h>

#include "analysis/expressionparser.h"

namespace {

// The list is taken by value, so each call starts with its own, empty by default, and the parser
// fills it before ToText reads it. A fault comes back as text, so a failing comparison shows the
// parser's message.
std::string Reprint(const std::string& text, std::vector<std::string> names = {}) {
    CExpressionParser parser(names, true);
    CExpression e;
    if (!parser.Parse(text, e)) {
        return "error: " + parser.GetError();
    }
    return e.ToText(names);
}

TEST(ExpressionParser, ReadsEveryOperatorSpellingWithItsPrecedence) {
    // The expected texts fix the order of binding: & before ^, and ^ before |. A product prints
    // without spaces unless a factor needs brackets, as in "(A | B) & C". Some literals are split
    // because a \x escape takes every hex digit that follows: "\xB7B" would be read as one escape,
    // not as the sign and the letter B.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A&B|C", "A&B | C"},
        {"A*B+C", "A&B | C"},
        {"A\xC2\xB7"
         "B",
         "A&B"},  // · in UTF-8
        {"A\xB7"
         "B",
         "A&B"},  // · in Windows-1252
        {"\xC2\xAC"
         "A",
         "!A"},  // ¬ in UTF-8
        {"\xAC"
         "A & B",
         "!A&B"},  // ¬ in Windows-1252
        {"A | B & C", "A | B&C"},
        {"(A | B) & C", "(A | B) & C"},
        {"A ^ B & C | D", "A ^ B&C | D"},
        {"(A ^ B) & C", "(A ^ B) & C"},
        {"!(A & B)", "!(A&B)"},
        {"!!A", "!!A"},
        {"((A))", "A"},
        {"(A & B) & C", "A&B&C"},
        {"A | (B | C)", "A | B | C"},
        {"0 | 1 & A", "0 | 1&A"},
        {"Cin & A_1 & b2", "Cin&A_1&b2"},
        {"\"A B\" & \"x\"\"y\"", "\"A B\"&\"x\"\"y\""},
        {"\xC4nderung & \xFC"
         "ber",
         "\xC4nderung&\xFC"
         "ber"},
    };
    for (const auto& [text, printed] : cases) {
        EXPECT_EQ(Reprint(text), printed) << text;
        // What is printed reads back as itself.
        EXPECT_EQ(Reprint(printed), printed) << printed;
    }
}

TEST(ExpressionParser, NamesTheColumnOfEachFault) {
    struct Case {
        std::string text;
        int column;
        std::string message;
    };
    // Columns count from 1, and a fault at the end of the text lies one past it: "A &" has three
    // characters and gives 4. The unclosed bracket is reported at the end too, with the opening
    // column inside the message.
    const std::vector<Case> cases = {
        {"", 1, "Der Ausdruck ist leer."},
        {"   ", 4, "Der Ausdruck ist leer."},
        {"A &", 4, "Der Ausdruck endet zu früh; es fehlt ein Name, 0, 1, ! oder (."},
        {"A & | B", 5, "Hier steht ein Operator, wo ein Name, 0, 1, ! oder ( stehen muss."},
        {"A B", 3, "Hier fehlt ein Operator (&, |, ^)."},
        {"(A | B", 7, "Hier fehlt die schließende Klammer zu Spalte 1."},
        {"A | B)", 6, "Zu dieser Klammer gibt es keine öffnende."},
        {"A % B", 3, "Das Zeichen \"%\" gehört nicht in einen Ausdruck."},
        {"A & 2", 5, "\"2\" ist weder 0 noch 1; ein Name beginnt mit einem Buchstaben."},
        {"1A", 1, "\"1A\" ist weder 0 noch 1; ein Name beginnt mit einem Buchstaben."},
        {"\"A", 1, "Das Anführungszeichen wird nicht geschlossen."},
        {"A & \"\"", 5, "Ein Name in Anführungszeichen ist leer."},
        {"A & Q", 5, "Der Name \"Q\" ist kein Eingang."},
        // A sign of two bytes takes one column.
        {"\xC2\xAC"
         "A ?",
         4, "Das Zeichen \"?\" gehört nicht in einen Ausdruck."},
    };
    for (const Case& c : cases) {
        // Just A and B are listed and the parser may not add to them, which is what makes Q in "A
        // & Q" a fault.
        std::vector<std::string> names = {"A", "B"};
        CExpressionParser parser(names, false);
        CExpression e;
        EXPECT_FALSE(parser.Parse(c.text, e)) << c.text;
        EXPECT_EQ(parser.GetErrorColumn(), c.column) << c.text;
        EXPECT_EQ(parser.GetError(), "Spalte " + std::to_string(c.column) + ": " + c.message)
            << c.text;
    }
}

TEST(ExpressionParser, EveryCutOfAValidExpressionParsesOrFailsCleanly) {
    const std::string text =
        "!(A & \"x y\") | B ^ \xC2\xAC"
        "C\xB7"
        "1 + (0)";
    // The bound includes the full length, so the last round parses the whole text. Other cuts fall
    // inside the quoted name and between the two bytes of the first sign.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<std::string> names;
        CExpressionParser parser(names, true);
        CExpression e;
        if (!parser.Parse(text.substr(0, cut), e)) {
            EXPECT_FALSE(parser.GetError().empty());
            EXPECT_GE(parser.GetErrorColumn(), 1);
        }
    }
}

TEST(ExpressionParser, AnAssignmentGivesNameAndColumnsOfTheWholeLine) {
    std::vector<std::string> names;
    CExpressionParser parser(names, true);
    std::string name;
    CExpression e;
    ASSERT_TRUE(parser.ParseAssignment("Co = A&B | A&Ci | B&Ci", name, e));
    EXPECT_EQ(name, "Co");
    // Names are entered in order of first appearance, and the name left of the = is not among
    // them.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Ci"}));
    EXPECT_FALSE(parser.ParseAssignment("Y = A & ", name, e));
    // The text has eight characters, so its end is column 9. Counted from behind the = it would be
    // 6.
    EXPECT_EQ(parser.GetErrorColumn(), 9);
    EXPECT_FALSE(parser.ParseAssignment("A B = C", name, e));
    EXPECT_EQ(parser.GetError(), "Spalte 1: Vor dem = steht nicht ein einzelner Name.");
    EXPECT_FALSE(parser.ParseAssignment("Y A", name, e));
}

TEST(Expression, EvaluatesXorAsParityAndMakesItsTable) {
    std::vector<std::string> names;
    CExpressionParser parser(names, true);
    CExpression e;
    ASSERT_TRUE(parser.Parse("A ^ B ^ C", e));
    const std::vector<char> table = e.Table(3);
    // Entry m belongs to minterm m, with A as the highest bit. At m = 7 all three inputs are 1 and
    // parity gives 1, which a reading as "exactly one" would not.
    EXPECT_EQ(std::string(table.begin(), table.end()), "01101001");
    // A, B and C are already in the list and keep their places. C & 0 adds nothing, so just m = 0
    // and 1, where A and B are both 0, give 1.
    ASSERT_TRUE(parser.Parse("!(A | B) | C & 0", e));
    const std::vector<char> nor = e.Table(3);
    EXPECT_EQ(std::string(nor.begin(), nor.end()), "11000000");
}

}  // namespace
