/*
 * Feeds table texts to CTestTableReader and checks the resulting CTestTable or the list of German
 * messages, each starting with its line number. The reader does its work on construction;
 * afterwards GetErrors and GetTable can be asked side by side, because a faulty row does not
 * discard the good ones. The tests cover line ends, character encodings, quoting, faults and
 * truncated input. The last two go the other way and check the text that CTestTable::ToText
 * writes, one of them by reading it back.
 */
#include "testing/testtablereader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TestTableReader, ReadsColumnsRowsQuotedNamesWaitAndSettleWithCrLfOrLf) {
    for (const std::string eol : {"\n", "\r\n"}) {
        const CTestTableReader reader("# Kommentar" + eol + eol + "# settle 250" + eol +
                                      "A \"Takt ein\" | S \"Zähler \"\"Z\"\"\"" + eol +
                                      "0 C | 1 x" + eol + "1 0|0 15 | wait 40" + eol);
        ASSERT_EQ(reader.GetErrors(), "");
        const CTestTable& table = reader.GetTable();
        EXPECT_EQ(table.m_inputs, (std::vector<std::string>{"A", "Takt ein"}));
        // The source is UTF-8, so the table is: its names come back in the circuit's code page.
        EXPECT_EQ(table.m_outputs, (std::vector<std::string>{"S", "Z\xE4hler \"Z\""}));
        EXPECT_EQ(table.m_nSettle, 250);
        EXPECT_EQ(table.m_nHeaderLine, 4);
        ASSERT_EQ(table.m_rows.size(), 2u);
        EXPECT_EQ(table.m_rows[0].line, 5);
        EXPECT_EQ(table.m_rows[0].inputs, (std::vector<char>{'0', 'C'}));
        EXPECT_EQ(table.m_rows[0].outputs, (std::vector<std::string>{"1", "x"}));
        // A row without a wait part has a wait of 0.
        EXPECT_EQ(table.m_rows[0].wait, 0);
        EXPECT_EQ(table.m_rows[1].outputs, (std::vector<std::string>{"0", "15"}));
        EXPECT_EQ(table.m_rows[1].wait, 40);
    }
}

TEST(TestTableReader, AByteOrderMarkBeforeTheHeaderBelongsToNoName) {
    // The mark says UTF-8: the name after it reads in the circuits' code page.
    const CTestTableReader reader(
        "\xEF\xBB\xBF"
        "\xC3\x84 B | S\r\n0 1 | 1\r\n");
    ASSERT_EQ(reader.GetErrors(), "");
    // The bytes C3 84 are one UTF-8 letter and become the single byte C4. The three bytes of the
    // mark must not end up in front of it.
    EXPECT_EQ(reader.GetTable().m_inputs, (std::vector<std::string>{"\xC4", "B"}));
    EXPECT_EQ(reader.GetTable().m_rows.at(0).line, 2);
}

// Many thousand columns are read in time linear in the header (see the benchmark); a name that
// comes back far apart is still found, and only it.
TEST(TestTableReader, AWideHeaderNamesEachRepeatedColumnOnce) {
    std::string header;
    for (int i = 0; i < 20000; ++i) {
        header += "E" + std::to_string(i) + " ";
    }
    // E7 returns 20000 columns after its first place and S returns among the outputs, so both are
    // reported. E19999 stands once on each side of the bar, which is allowed. The missing value
    // rows add no message of their own once the header is faulty.
    const CTestTableReader reader(header + "E7 | S E19999 S\n");
    EXPECT_EQ(reader.GetErrors(),
              "Zeile 1: Die Spalte E7 steht zweimal in der Kopfzeile.\n"
              "Zeile 1: Die Spalte S steht zweimal in der Kopfzeile.\n");
}

TEST(TestTableReader, NamesReadTheSameFromUtf8AndFromWindows1252) {
    struct Case {
        const char* text;
        const char* name;
    };
    // The encoding is decided for the whole text: C3 84 E4 begins with a valid UTF-8 letter, but
    // the stray E4 after it leaves all three bytes unconverted. A valid character without a place
    // in the code page becomes a question mark and is no error.
    const Case cases[] = {
        {"\xC3\x84nderung | L\n0 | 1\n", "\xC4nderung"},  // UTF-8 "Änderung"
        {"\xC4nderung | L\n0 | 1\n", "\xC4nderung"},      // the same in Windows-1252
        {"\xE2\x82\xAC | L\n0 | 1\n", "\x80"},            // the euro sign
        {"\xE2\x86\x92 | L\n0 | 1\n", "?"},               // an arrow the code page lacks
        {"\xC3\x84\xE4 | L\n0 | 1\n", "\xC3\x84\xE4"},    // no UTF-8: bytes as they are
        {"\xC0\x80 | L\n0 | 1\n", "\xC0\x80"},            // an overlong form is no UTF-8
        {"\xED\xA0\x80 | L\n0 | 1\n", "\xED\xA0\x80"},    // nor is a surrogate
    };
    for (const Case& c : cases) {
        const CTestTableReader reader(c.text);
        ASSERT_EQ(reader.GetErrors(), "") << c.text;
        EXPECT_EQ(reader.GetTable().m_inputs, (std::vector<std::string>{c.name})) << c.text;
    }
}

TEST(TestTableReader, WithoutSettleTheBudgetIsAThousandTicks) {
    EXPECT_EQ(CTestTableReader("A | S\n0 | 1\n").GetTable().m_nSettle, 1000);
}

// The text is a std::string, not a char pointer, so that a case can hold a zero character.
struct BadTable {
    std::string text;
    const char* error;
};

class TestTableReaderErrors : public ::testing::TestWithParam<BadTable> {};

// The message is searched for as a part of the error text, so a case may give just its beginning,
// and further messages may stand beside it.
TEST_P(TestTableReaderErrors, NameTheLineAndTheFault) {
    const CTestTableReader reader(GetParam().text);
    EXPECT_NE(reader.GetErrors().find(GetParam().error), std::string::npos) << reader.GetErrors();
}

// A table without a header is reported at its last line: 0 for an empty text, 2 after two comment
// lines. The last case passes its length of 13 bytes, 6 for the header line and 7 for the row,
// because a plain literal would end at the zero character.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestTableReaderErrors,
    ::testing::Values(
        BadTable{"", "Zeile 0: Die Tabelle hat keine Kopfzeile"},
        BadTable{"# nur\n# Kommentare\n", "Zeile 2: Die Tabelle hat keine Kopfzeile"},
        BadTable{"A B S C\n0 0 0 0\n", "Zeile 1: Die Kopfzeile nennt die Eingänge, dann ein |"},
        BadTable{"A | B | S\n", "Zeile 1: Die Kopfzeile nennt die Eingänge, dann ein |"},
        BadTable{"A B |\n0 0 |\n", "Zeile 1: Die Kopfzeile nennt keinen Ausgang."},
        BadTable{"A A | S\n", "Zeile 1: Die Spalte A steht zweimal in der Kopfzeile."},
        BadTable{"A B | S T S\n", "Zeile 1: Die Spalte S steht zweimal in der Kopfzeile."},
        BadTable{"\"\" | S\n", "Zeile 1: Ein Name in Anführungszeichen ist leer."},
        BadTable{"\"A | S\n", "Zeile 1: Das Anführungszeichen wird nicht geschlossen."},
        BadTable{"A | S\n", "Zeile 1: Die Tabelle hat keine Zeile mit Werten."},
        BadTable{"A | S\n\n0 1\n",
                 "Zeile 3: Das | zwischen den Eingängen und den Ausgängen fehlt."},
        BadTable{"A B | S\n0 | 1\n", "Zeile 2: Die Zeile braucht 2 Eingangs- und 1 Ausgangswerte."},
        BadTable{"A | S\n0 | 1 1\n", "Zeile 2: Die Zeile braucht 1 Eingangs- und 1 Ausgangswerte."},
        BadTable{"A | S\n2 | 1\n",
                 "Zeile 2: Der Eingang A hat den Wert 2; erlaubt sind 0, 1 und C."},
        BadTable{"A | S\nx | 1\n", "Zeile 2: Der Eingang A hat den Wert x"},
        BadTable{"A | S\n0 | H\n", "Zeile 2: Der Ausgang S hat den Wert H"},
        BadTable{"A | S\n0 | 1 | warte 5\n", "Zeile 2: Nach dem zweiten | steht wait"},
        BadTable{"A | S\n0 | 1 | wait\n", "Zeile 2: Nach dem zweiten | steht wait"},
        BadTable{"A | S\n0 | 1 | wait -3\n", "Zeile 2: Nach dem zweiten | steht wait"},
        BadTable{"A | S\n0 | 1 | wait 99999999999\n", "Zeile 2: Nach dem zweiten | steht wait"},
        BadTable{"# settle\nA | S\n0 | 1\n", "Zeile 1: Nach # settle steht die Zahl"},
        BadTable{"A | S\n# settle 0\n0 | 1\n", "Zeile 2: Nach # settle steht die Zahl"},
        BadTable{"A | S\n# settle zehn\n0 | 1\n", "Zeile 2: Nach # settle steht die Zahl"},
        BadTable{std::string("A | S\n0 | 1\0\n", 13),
                 "Zeile 2: Die Zeile enthält ein Nullzeichen."}));

TEST(TestTableReader, ABrokenRowIsLeftOutAndEveryFaultIsListed) {
    const CTestTableReader reader("A | S\n2 | 1\n0 | 1\n1 | 9 | wait x\n");
    EXPECT_EQ(reader.GetErrors(),
              "Zeile 2: Der Eingang A hat den Wert 2; erlaubt sind 0, 1 und C.\n"
              "Zeile 4: Nach dem zweiten | steht wait und die Zahl der Schritte.\n");
    EXPECT_EQ(reader.GetTable().m_rows.size(), 1u);
}

TEST(TestTableReader, ATableCutAnywhereReadsWithoutHarmAndKeepsOnlyWholeRows) {
    const std::string text =
        "# settle 20\r\nA \"B c\" | S N\r\n0 C | 1 12 | wait 3\r\n1 0 | x -\r\n";
    // The cuts run from the empty text to the full one and so also fall inside the quoted name,
    // between CR and LF and in the middle of a row.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const CTestTableReader reader(text.substr(0, cut));
        for (const CTestRow& row : reader.GetTable().m_rows) {
            // The header names two inputs and two outputs, so a kept row must have exactly two of
            // each wherever the text ends.
            EXPECT_EQ(row.inputs.size(), 2u) << cut;
            EXPECT_EQ(row.outputs.size(), 2u) << cut;
        }
        if (reader.GetErrors().empty()) {
            // A header without rows is an error in itself, so a text that reads without errors
            // must have given at least one row.
            EXPECT_FALSE(reader.GetTable().m_rows.empty()) << cut;
        }
    }
}

TEST(TestTableReader, ATablesTextReadsBackAsTheSameTable) {
    CTestTable table;
    // The names include a space, a leading # and, among the outputs, a quote: characters that mean
    // something to the reader and must survive being written.
    table.m_inputs = {"A", "Takt ein", "#1"};
    table.m_outputs = {"S", "Sum\"me", "Anzeige"};
    table.m_nSettle = 77;
    table.m_rows.push_back({0, {'0', 'C', '1'}, {"1", "x", "abcdefg"}, 0});
    table.m_rows.push_back({0, {'1', '0', '0'}, {"0", "12", "-"}, 300});
    const std::string text = table.ToText("Erzeugt");
    // The inner find gives the first line end and the outer one the second, so the substring is
    // exactly the first two lines.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "# Erzeugt\n# settle 77\n");
    const CTestTableReader reader(text);
    ASSERT_EQ(reader.GetErrors(), "") << text;
    EXPECT_EQ(reader.GetTable().m_inputs, table.m_inputs);
    EXPECT_EQ(reader.GetTable().m_outputs, table.m_outputs);
    EXPECT_EQ(reader.GetTable().m_nSettle, 77);
    ASSERT_EQ(reader.GetTable().m_rows.size(), 2u);
    // The line numbers are not compared: the rows were made with 0, and the reader assigns the
    // real ones.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(reader.GetTable().m_rows[i].inputs, table.m_rows[i].inputs);
        EXPECT_EQ(reader.GetTable().m_rows[i].outputs, table.m_rows[i].outputs);
        EXPECT_EQ(reader.GetTable().m_rows[i].wait, table.m_rows[i].wait);
    }
}

TEST(TestTableReader, ColumnsOfTheWrittenTextLineUp) {
    CTestTable table;
    table.m_inputs = {"A0", "B"};
    table.m_outputs = {"Summe", "C"};
    table.m_rows.push_back({0, {'0', '1'}, {"12", "0"}, 0});
    // Each column is as wide as its widest entry: 0 is padded to the two places of A0, and 12 to
    // the five of Summe. With an empty title and an untouched settle value, neither of the # lines
    // is written.
    EXPECT_EQ(table.ToText(""), "A0 B | Summe C\n0  1 | 12    0\n");
}

}  // namespace
