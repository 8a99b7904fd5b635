/*
 * Checks how a circuit is graded against a test table, from the table's directives to the reports.
 * Table text becomes a CTestTable, GradeCircuit runs it on a circuit read from the examples or
 * built in code, and the resulting CFileGrade carries groups, rows, points and messages, which
 * gradereport turns into text. Points are whole numbers of hundredths throughout, so 150 stands
 * for 1,5. Further tests take the pieces around this path on their own: the census of parts, the
 * wrapping of IC files, the circuit signature and the conversion to UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "components/constant.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "fileformat/textfile.h"
#include "testing/circuitsignature.h"
#include "testing/grader.h"
#include "testing/gradereport.h"
#include "testing/icharness.h"
#include "testing/partcensus.h"
#include "testing/testtablereader.h"
#include "tests/fileformat/circuitbuilder.h"

namespace {

// The examples are read from the source tree, so the build has to define QUARN_SOURCE_DIR as a
// string.
const std::filesystem::path kSource(QUARN_SOURCE_DIR);

// A failed read marks the test as failed but does not stop it; the caller goes on with whatever
// the text holds.
std::string ReadText(const std::filesystem::path& path) {
    std::string text;
    EXPECT_TRUE(ReadTextFile(path.string(), text)) << path;
    return text;
}

// Parses the file anew on each call, so a test may change or run its circuit without touching
// another's.
std::unique_ptr<CComponent> Example(const std::string& name) {
    return circuit::ReadDocumentText(ReadText(kSource / "examples" / name)).root;
}

// For tables that should read without errors. Tests of the error messages use CTestTableReader
// directly, since an error here fails the test.
CTestTable Table(const std::string& text) {
    const CTestTableReader reader(text);
    EXPECT_EQ(reader.GetErrors(), "");
    return reader.GetTable();
}

// The half adder's table in three groups: plain rows, a group worth 1,5 each with a message,
// and a hidden group worth 2 each whose second row no half adder passes.
const char kGradedHalfAdder[] =
    "# bauteile xor and switch led\n"
    "A B | S C\n"
    "0 0 | 0 0\n"
    "# gruppe Summe\n"
    "# punkte 1,5\n"
    "# meldung S ist A xor B.\n"
    "0 1 | 1 0\n"
    "1 0 | 1 0\n"
    "# gruppe Übertrag\n"
    "# punkte 2\n"
    "# verborgen\n"
    "1 1 | 0 1\n"
    "0 1 | 1 1\n";

}  // namespace

// A directive applies to the rows after it. The row before the first group lands in an unnamed
// group and is worth the default 100, one point. The added lines stay in the third group but make
// its last row visible and worth 0.25, that is 25. Points may be written with a comma or a dot.
TEST(GradingTable, DirectivesSetGroupsPointsMessagesHiddenRowsAndLimits) {
    const CTestTable table = Table(std::string(kGradedHalfAdder) +
                                   "# sichtbar\n# punkte 0.25\n"
                                   "# hoechstens 12 bauteile\n# höchstens 3 gatter\n"
                                   "1 1 | 0 1\n");
    EXPECT_TRUE(table.m_bGrading);
    ASSERT_EQ(table.m_groups.size(), 3u);
    EXPECT_EQ(table.m_groups[0].name, "");
    EXPECT_EQ(table.m_groups[1].name, "Summe");
    EXPECT_EQ(table.m_groups[1].message, "S ist A xor B.");
    // Read as the code page, like every name of a table.
    EXPECT_EQ(table.m_groups[2].name,
              "\xdc"
              "bertrag");
    struct Expected {
        int group;
        long long points;
        bool hidden;
    };
    const Expected rows[] = {{0, 100, false}, {1, 150, false}, {1, 150, false},
                             {2, 200, true},  {2, 200, true},  {2, 25, false}};
    ASSERT_EQ(table.m_rows.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(table.m_rows[i].group, rows[i].group) << i;
        EXPECT_EQ(table.m_rows[i].points, rows[i].points) << i;
        EXPECT_EQ(table.m_rows[i].hidden, rows[i].hidden) << i;
    }
    EXPECT_EQ(table.m_allowedKinds, (std::vector<std::string>{"xor", "and", "switch", "led"}));
    // The two limits are spelled hoechstens and höchstens in the table, and both have to be
    // understood.
    EXPECT_EQ(table.m_nMaxParts, 12);
    EXPECT_EQ(table.m_nMaxGates, 3);
}

// A directive is recognized by its whole word: "# gruppen" is a comment although it begins like "#
// gruppe". Without directives a row is worth 100, and -1 stands for no limit on the parts.
TEST(GradingTable, APlainTableHasOneGroupAndNoGrading) {
    const CTestTable table = Table("# Kommentar\n# gruppen sind hier keine\nA | S\n0 | 1\n");
    EXPECT_FALSE(table.m_bGrading);
    ASSERT_EQ(table.m_groups.size(), 1u);
    EXPECT_EQ(table.m_rows[0].points, 100);
    EXPECT_EQ(table.m_nMaxParts, -1);
    EXPECT_TRUE(table.m_allowedKinds.empty());
}

TEST(GradingTable, MalformedDirectivesAreTableErrorsWithTheirLine) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"# gruppe", "Zeile 2: Nach # gruppe steht der Name"},
        {"# punkte", "Zeile 2: Nach # punkte steht"},
        {"# punkte zwei", "Zeile 2: Nach # punkte steht"},
        {"# punkte 1,555", "Zeile 2: Nach # punkte steht"},
        {"# punkte -1", "Zeile 2: Nach # punkte steht"},
        {"# meldung", "Zeile 2: Nach # meldung steht der Text"},
        {"# verborgen ab hier", "Zeile 2: Nach # verborgen steht nichts weiter."},
        {"# bauteile", "Zeile 2: Nach # bauteile stehen die erlaubten Bauteilarten"},
        {"# bauteile and nand", "Zeile 2: Die Bauteilart nand gibt es nicht; bekannt sind and"},
        {"# hoechstens 5", "Zeile 2: Nach # hoechstens steht eine Zahl und bauteile oder gatter."},
        {"# hoechstens fünf gatter", "Zeile 2: Nach # hoechstens steht eine Zahl"},
        {"# hoechstens 5 drähte", "Zeile 2: Nach # hoechstens steht eine Zahl"},
    };
    for (const auto& c : cases) {
        const CTestTableReader reader(std::string("A | S\n") + c.line + "\n0 | 1\n");
        // Just the beginning of the message is given in the cases, so it is searched for and not
        // compared as a whole.
        EXPECT_NE(reader.GetErrors().find(c.error), std::string::npos)
            << c.line << ": " << reader.GetErrors();
    }
    // A heading that no row follows would grade as nothing.
    EXPECT_EQ(CTestTableReader("A | S\n0 | 1\n# gruppe Leer\n").GetErrors(),
              "Zeile 3: Die Gruppe Leer hat keine Zeile.\n");
}

// The first group has one row of 100, Summe two of 150, and the hidden group two of 200, of which
// the second fails because a half adder gives C = 0 for 0 and 1. That makes 600 of 800 points and
// four passed rows.
TEST(Grader, ScoresGroupsByTheirPassedRowsAndKeepsHiddenRowsApart) {
    const CTestTable table = Table(kGradedHalfAdder);
    auto root = Example("Halbaddierer.tvx");
    const CFileGrade grade = GradeCircuit(table, "Halbaddierer", "ha.tvx", root.get());
    EXPECT_TRUE(grade.checked);
    EXPECT_TRUE(grade.messages.empty());
    ASSERT_EQ(grade.groups.size(), 3u);
    // The group without a name is reported under the title passed to GradeCircuit.
    EXPECT_EQ(grade.groups[0].name, "Halbaddierer");
    const long long scores[][2] = {{100, 100}, {300, 300}, {200, 400}};
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(grade.groups[g].score, scores[g][0]) << g;
        EXPECT_EQ(grade.groups[g].maxScore, scores[g][1]) << g;
    }
    EXPECT_EQ(grade.score, 600);
    EXPECT_EQ(grade.maxScore, 800);
    EXPECT_EQ(grade.passedRows, 4);
    // Hundredths become text without trailing zeros: 600 gives 6 and 150 gives 1,5. The second
    // argument replaces the decimal comma.
    EXPECT_EQ(PointsText(grade.score), "6");
    EXPECT_EQ(PointsText(150), "1,5");
    EXPECT_EQ(PointsText(25, '.'), "0.25");

    // The course system's file: hidden rows as their own test, after the due date, by count.
    const std::string results = gradereport::GradescopeResults(grade);
    EXPECT_NE(results.find("\"score\": 6,\n  \"max_score\": 8,"), std::string::npos) << results;
    EXPECT_NE(results.find("{\"name\": \"Übertrag\", \"score\": 2, \"max_score\": 4, \"output\": "
                           "\"1 von 2 verborgenen Zeilen bestanden.\", \"visibility\": "
                           "\"after_due_date\"}"),
              std::string::npos)
        << results;
    EXPECT_EQ(results.find("C=1"), std::string::npos) << "a hidden row's values show";
    // The page for students likewise counts hidden rows and marks what differs.
    const std::string page = gradereport::FileHtml(grade, "");
    EXPECT_NE(page.find("1 von 2 verborgenen Zeilen bestanden."), std::string::npos);
    EXPECT_EQ(page.find("<td>15</td>"), std::string::npos) << "a hidden row is listed";
}

TEST(Grader, AFailedRowShowsTheGroupsMessageAndMarksTheDifferingColumn) {
    // The half adder's S and C swapped: every row but the first fails.
    const CTestTable table =
        Table("# gruppe Summe\n# meldung S ist A xor B.\nA B | C S\n0 0 | 0 0\n0 1 | 1 0\n");
    auto root = Example("Halbaddierer.tvx");
    const CFileGrade grade = GradeCircuit(table, "t", "ha.tvx", root.get());
    // The row of zeros passes even with the columns swapped and brings the 100.
    EXPECT_EQ(grade.score, 100);
    const std::string results = gradereport::GradescopeResults(grade);
    EXPECT_NE(results.find("\"output\": \"Zeile 5: A=0 B=1 | erwartet C=1 S=0, gesehen C=0 "
                           "S=1\\n1 von 2 Zeilen bestanden.\\nS ist A xor B.\""),
              std::string::npos)
        << results;
    const std::string page = gradereport::FileHtml(grade, "");
    // A differing cell shows the value seen first and the expected one in brackets.
    EXPECT_NE(page.find("<td class=\"differs\">0 (erwartet 1)</td><td class=\"differs\">1 "
                        "(erwartet 0)</td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<p class=\"advice\">S ist A xor B.</p>"), std::string::npos);
}

// Both rows use the missing columns, yet each name is reported a single time. No row is run, so
// checked stays false and the score is 0.
TEST(Grader, AMissingNameIsSaidOnceWithTheNamesTheCircuitHas) {
    const CTestTable table = Table("A B Cin | S Co\n0 0 0 | 0 0\n1 1 1 | 1 1\n");
    auto root = Example("Halbaddierer.tvx");
    const CFileGrade grade = GradeCircuit(table, "t", "ha.tvx", root.get());
    EXPECT_FALSE(grade.checked);
    EXPECT_EQ(grade.score, 0);
    EXPECT_EQ(grade.messages,
              (std::vector<std::string>{
                  "In der Schaltung fehlt ein Bauteil namens 'Cin'. Sie hat 'A', 'B', 'S', 'C'.",
                  "In der Schaltung fehlt ein Bauteil namens 'Co'. Sie hat 'A', 'B', 'S', 'C'."}));
}

TEST(Grader, ForbiddenKindsAndTooManyPartsTakeEveryPointWithOneMessageEach) {
    // The adder's full-adder ICs hold xor, and and or gates: the census looks into them.
    auto root = Example("Addierer4Bit.tvx");
    const CPartCensus census(root.get());
    // The 20 gates are 8 xor, 8 and and 4 or. Nine switches, one LED and three displays bring the
    // parts to 33, so the ICs that hold the gates are not counted themselves.
    EXPECT_EQ(census.GetGates(), 20);
    EXPECT_EQ(census.GetParts(), 33);
    // One row that the adder passes, 1 + 1 = 2, so that a score of 0 below can come only from the
    // rules on parts.
    const std::string rows =
        "A0 A1 A2 A3 B0 B1 B2 B3 Cin | Summe\n"
        "1  0  0  0  1  0  0  0  0   | 2\n";
    // A limit includes its own number: 33 parts pass a limit of 33 and break one of 32. Two broken
    // limits give two messages.
    const struct {
        const char* directives;
        std::vector<std::string> messages;
    } cases[] = {
        {"# bauteile xor and or switch led display\n", {}},
        {"# bauteile and or switch led display\n",
         {"Die Schaltung verwendet nicht erlaubte Bauteile: xor (8)."}},
        {"# bauteile and switch\n",
         {"Die Schaltung verwendet nicht erlaubte Bauteile: xor (8), or (4), led (1), "
          "display (3)."}},
        {"# hoechstens 33 bauteile\n# hoechstens 20 gatter\n", {}},
        {"# hoechstens 32 bauteile\n# hoechstens 19 gatter\n",
         {"Die Schaltung hat 33 Bauteile, erlaubt sind höchstens 32.",
          "Die Schaltung hat 20 Gatter, erlaubt sind höchstens 19."}},
    };
    // Each case gets an adder of its own, because grading drives the switches of the circuit it is
    // given.
    for (const auto& c : cases) {
        auto adder = Example("Addierer4Bit.tvx");
        const CFileGrade grade =
            GradeCircuit(Table(c.directives + rows), "t", "a.tvx", adder.get());
        EXPECT_EQ(grade.messages, c.messages) << c.directives;
        // The rows are run even when a rule is broken: the row still counts as passed while the
        // score falls to 0.
        EXPECT_EQ(grade.passedRows, 1) << c.directives;
        EXPECT_EQ(grade.score, c.messages.empty() ? 100 : 0) << c.directives;
    }
}

// Splitters and tunnels appear among the kinds but not in the number of parts, so of the five
// children only the constant and the gate count. A list of allowed kinds still applies to them, as
// the last case shows, and it takes verteiler and konstante for splitter and constant.
TEST(Grader, BusPartsAreKindsWithTheirTypeOrGermanNamesAndWiringIsNoPart) {
    auto root = circuit::NewDocument();
    root->AddChild(new CSplitter(root.get(), CComponentFrame(100, 100), "X"));
    for (int y : {200, 300}) root->AddChild(new CTunnel(root.get(), CComponentFrame(100, y), "X"));
    SetConstant(circuit::AddDevice(root.get(), DEVICE_CONSTANT, 300, 100), 8, 0x1F);
    circuit::AddGate(root.get(), GATE_AND, 400, 100);
    const CPartCensus census(root.get());
    EXPECT_EQ(census.GetKinds(), (std::vector<std::pair<std::string, int>>{
                                     {"splitter", 1}, {"tunnel", 2}, {"constant", 1}, {"and", 1}}));
    EXPECT_EQ(census.GetParts(), 2);
    EXPECT_EQ(census.GetGates(), 1);
    const struct {
        const char* kinds;
        std::vector<std::string> messages;
    } cases[] = {
        {"# bauteile and splitter tunnel constant\n", {}},
        {"# bauteile and verteiler tunnel konstante\n", {}},
        {"# bauteile and konstante\n",
         {"Die Schaltung verwendet nicht erlaubte Bauteile: splitter (1), tunnel (2)."}},
    };
    for (const auto& c : cases) {
        const CTestTable table = Table(c.kinds + std::string("A | B\n0 | 0\n"));
        // The rules are asked directly, with -1 for no limit on parts or gates. The table's rows
        // never run, so its columns need not exist in the circuit.
        EXPECT_EQ(census.Check(table.m_allowedKinds, -1, -1), c.messages) << c.kinds;
    }
}

TEST(Grader, ARowThatNeverComesToRestFailsWithItsStep) {
    // Switch E and an and gate whose output comes back negated: E = 1 makes it oscillate.
    auto root = circuit::NewDocument();
    CIoDevice* enable = circuit::AddDevice(root.get(), DEVICE_SWITCH, 20, 100, "E");
    CGate* gate = circuit::AddGate(root.get(), GATE_AND, 100, 100);
    CIoDevice* led = circuit::AddDevice(root.get(), DEVICE_LED, 300, 100, "L");
    // The negated output turns the gate into a nand. With E = 0 it gives 1 whatever comes back, so
    // the first row settles; with E = 1 it inverts its own output without end.
    gate->m_outputs[0]->m_bNegated = true;
    const CPoint e = enable->m_outputs[0]->GetConnectionPoint();
    const CPoint a = gate->m_inputs[0]->GetConnectionPoint();
    const CPoint b = gate->m_inputs[1]->GetConnectionPoint();
    const CPoint out = gate->m_outputs[0]->GetConnectionPoint();
    const CPoint lamp = led->m_inputs[0]->GetConnectionPoint();
    circuit::AddWire(root.get(), e.x, e.y, a.x, a.y);
    // The wire runs from the output to the lamp. Its further segments lead from the output down to
    // y = 300, left to 20 before the gate's second input, up to that input's height and into it.
    CWire* loop = circuit::AddWire(root.get(), out.x, out.y, lamp.x, lamp.y);
    loop->AddSegment(out.x, out.y, out.x, 300);
    loop->AddSegment(out.x, 300, b.x - 20, 300);
    loop->AddSegment(b.x - 20, 300, b.x - 20, b.y);
    loop->AddSegment(b.x - 20, b.y, b.x, b.y);
    // Called after the last segment is in place, so that the connections take in the whole loop.
    RebuildConnections(root.get());
    // The oscillating rows expect x, which any value would match, so they can fail only for not
    // coming to rest.
    const CFileGrade grade =
        GradeCircuit(Table("# settle 50\nE | L\n0 | 1\n1 | x\n1 | x\n"), "t", "o.tvx", root.get());
    const std::vector<CGradedRow>& rows = grade.groups[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].passed);
    EXPECT_FALSE(rows[1].passed);
    EXPECT_FALSE(rows[2].passed);
    // The budget runs out 50 steps after the row began.
    const std::string first = rows[1].failure;
    const std::string second = rows[2].failure;
    EXPECT_EQ(first.rfind("Die Schaltung kommt nicht zur Ruhe (Schritt ", 0), 0u) << first;
    // Skips the eight characters of "Schritt " and reads the number behind them. The step count
    // runs on from row to row, so the difference of the two numbers is the budget of one row.
    const long long a1 = std::stoll(first.substr(first.find("Schritt ") + 8));
    const long long a2 = std::stoll(second.substr(second.find("Schritt ") + 8));
    EXPECT_EQ(a2 - a1, 50);
}

TEST(IcHarness, AnIcFilesPortsBecomeTheColumnsOfTheTable) {
    auto root = Example("Volladdierer.ic");
    // Taken before the wrapping adds switches and LEDs to the root, while the IC is the first
    // child.
    const CComponent* ic = root->m_children.front();
    std::string error;
    ASSERT_TRUE(WrapIcPorts(root.get(), error)) << error;
    // The rules count the IC alone, not the switches and LEDs that test it.
    const CTestTable table = Table("# bauteile xor and or\n# hoechstens 5 bauteile\n" +
                                   ReadText(kSource / "examples" / "Volladdierer.tvt"));
    // Passing the IC as the last argument confines the census to it. The limit of 5 would not hold
    // if the three switches and two LEDs around it were counted as well. Three inputs make eight
    // rows of 100 each, hence 800.
    const CFileGrade grade =
        GradeCircuit(table, "Volladdierer", "Volladdierer.ic", root.get(), 0, {}, ic);
    EXPECT_TRUE(grade.messages.empty());
    EXPECT_EQ(grade.passedRows, 8);
    EXPECT_EQ(grade.score, 800);

    auto empty = circuit::NewDocument();
    // Without an IC there are no ports to wrap, and the call returns false with the reason.
    EXPECT_FALSE(WrapIcPorts(empty.get(), error));
    EXPECT_EQ(error, "Die Datei enthält kein IC.");
}

TEST(CircuitSignature, SameUpToPositionsIdsNamesAndOrderButNotUpToADifferentGate) {
    const std::string original = ReadText(kSource / "examples" / "Addierer4Bit.tvx");
    const auto signature = [](const std::string& text) {
        return CircuitSignature(circuit::ReadDocumentText(text).root.get());
    };
    // The reference is taken from parsed text, as the other signatures are, so the comparisons
    // cover what survives writing and reading.
    const std::string reference = signature(original);

    // Renamed and moved: every name changes, the whole drawing shifts by a grid step.
    auto copy = circuit::ReadDocumentText(original).root;
    int n = 0;
    for (CComponent* child : copy->m_children) {
        child->SetName("x" + std::to_string(n++));
        child->Offset(40, 30);
    }
    // The parts have moved, so the connections are made anew before the circuit is written.
    RebuildConnections(copy.get());
    // Reordered: the top level's parts in reverse, written and read again with new ids.
    std::reverse(copy->m_children.begin(), copy->m_children.end());
    const std::string rewritten = DocumentToXml(copy.get());
    EXPECT_EQ(signature(rewritten), reference);

    // One gate of one IC another kind.
    std::string changed = original;
    const std::size_t at = changed.find("type=\"xor\"");
    // Without a match the replace below would throw, so the test stops here.
    ASSERT_NE(at, std::string::npos);
    // Ten characters are the length of the attribute with its quotes. Only the first match is
    // replaced, the smallest change the signature has to notice.
    changed.replace(at, 10, "type=\"and\"");
    EXPECT_NE(signature(changed), reference);
    EXPECT_NE(signature(ReadText(kSource / "examples" / "Halbaddierer.tvx")), reference);
}

// Text that is valid UTF-8 comes back unchanged. Otherwise the bytes are read as Windows-1252,
// where 0xDC is Ü and 0x80 is €. A lone 0xC3 would begin a two-byte UTF-8 character, but nothing
// follows it, so it counts as the code page's Ã.
TEST(GradeReport, ToUtf8KeepsUtf8AndConvertsCodePageBytes) {
    EXPECT_EQ(gradereport::ToUtf8("Übertrag"), "Übertrag");
    EXPECT_EQ(gradereport::ToUtf8("\xdc"
                                  "bertrag \x80"),
              "Übertrag €");
    EXPECT_EQ(gradereport::ToUtf8("\xc3"), "Ã");
}
