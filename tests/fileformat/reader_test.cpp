/*
 * Checks how circuit text is turned into a component tree and which messages faulty text leaves
 * behind. Small tests drive a CCircuitReader step by step: a tag or attribute name is read first,
 * then its value, and the collected error text is compared. Larger tests wrap elements in a root
 * document, pass the whole text to ReadDocumentText or ReadClipboardText, and look at both the
 * returned tree and its errors. Expected messages are built with their exact line, character and
 * position, so the layout of the test strings, line breaks included, is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "circuitbuilder.h"
#include "model/inputport.h"
#include "model/outputport.h"

using namespace circuit;

namespace {

const char kPrologue[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n";

// A document whose root holds `content` at level 1.
std::string Document(const std::string& content) {
    return std::string(kPrologue) +
           " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
           "id=\"Schaltung\">\n  <ports>\n  </ports>\n" +
           content + " </component>\n";
}

// Splits the error text at each CR LF and drops the separators. Text after the last CR LF fails
// the calling test and isn't returned, while empty error text gives an empty list.
std::vector<std::string> ErrorLines(const std::string& errors) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < errors.size()) {
        const std::size_t end = errors.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "error text must end in CR LF";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(errors.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The position in `text` of the n-th occurrence (0-based) of `what`.
int PositionOf(const std::string& text, const std::string& what, int n = 0) {
    // Each further search starts one character after the last match. A missing occurrence leaves
    // npos, which the cast turns into -1, so an offset added by the caller would then give a wrong
    // but small position.
    std::size_t at = text.find(what);
    while (n-- > 0 && at != std::string::npos) {
        at = text.find(what, at + 1);
    }
    return static_cast<int>(at);
}

std::string ErrorLine(int line, const std::string& message, char current, int position) {
    char buffer[256];
    // The precision .3 sets the least number of digits, so 0 becomes 000 while 1234 keeps all
    // four. Anything beyond 255 characters would be cut off by snprintf.
    std::snprintf(buffer, sizeof buffer, "Line:%.3d %s (%c) Now:%.3d ", line, message.c_str(),
                  current, position);
    return buffer;
}

TEST(CircuitReaderPrologue, NeedsDeclarationDocumentTypeAndComponentStartInOrder) {
    EXPECT_TRUE(CCircuitReader(Document("")).ReadPrologue());
    EXPECT_FALSE(CCircuitReader("").ReadPrologue());
    // The same parts in the wrong order must fail, as must a foreign document type or a first
    // element that is not a component.
    EXPECT_FALSE(CCircuitReader("<!DOCTYPE tavex>\n<?xml version=\"1.0\"?>\n").ReadPrologue());
    EXPECT_FALSE(
        CCircuitReader("<?xml version=\"1.0\"?>\n<!DOCTYPE other>\n <component ").ReadPrologue());
    EXPECT_FALSE(CCircuitReader("<?xml?>\n<!DOCTYPE tavex>\n <ports>").ReadPrologue());
    // Neither line breaks nor attributes in the declaration are needed, and the document type is
    // not compared in full: "tavernier" passes just as "tavex" does, while "other" above does not.
    EXPECT_TRUE(CCircuitReader("<?xml?><!DOCTYPE tavernier><component ").ReadPrologue());
}

TEST(CircuitReaderErrors, ErrorInTheFirstLineHasLineZeroWithThreeDigits) {
    CCircuitReader reader("x<?xml");
    EXPECT_EQ(reader.ReadTag(), ETag::MissingOpen);
    // Both numbers are 0 because the stray 'x' is the very first character of the text. The
    // message ends in CR LF even when it is the only one.
    EXPECT_EQ(reader.GetErrors(), ErrorLine(0, "Es wird ein '<'-Tag erwartet", 'x', 0) + "\r\n");
    // The stray text is reported once; the tag after it is read.
    EXPECT_EQ(reader.ReadTag(), ETag::Declaration);
    EXPECT_EQ(ErrorLines(reader.GetErrors()).size(), 1u);
}

// Baseline for the other error tests: a gate and a nested IC, written by the program's own writer,
// must come back without a single message.
TEST(CircuitReaderErrors, WrittenDocumentReadsBackWithoutErrors) {
    auto root = NewDocument();
    AddGate(root.get(), GATE_XOR, 0, 0);
    AddInverterIc(root.get(), 100, 100);
    const ReadResult result = ReadDocumentText(DocumentToXml(root.get()));
    ASSERT_TRUE(result.root);
    EXPECT_EQ(result.errors, "");
}

// A clock element that goes straight from its type to its position, without low and high. Both
// times must stay at 200 and the position 10,20 is lost, yet the size after it is still read.
TEST(CircuitReaderErrors, ClockWithoutTimesKeepsDefaultsAndLosesItsPosition) {
    const std::string element =
        "  <component type=\"clock\" position=\"10,20\" size=\"30,30\" status=\"compact\" "
        "id=\"#0\">\n   <ports>\n   </ports>\n  </component>\n";
    const std::string text = Document(element);
    const ReadResult result = ReadDocumentText(text);
    ASSERT_TRUE(result.root);
    ASSERT_EQ(result.root->m_children.size(), 1u);
    auto* clock = dynamic_cast<CIoDevice*>(result.root->m_children[0]);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->m_nLowTime, 200);
    EXPECT_EQ(clock->m_nHighTime, 200);
    EXPECT_EQ(clock->m_pFrame->x, 0);
    EXPECT_EQ(clock->m_pFrame->y, 0);
    EXPECT_EQ(clock->m_pFrame->width, 30);
    // Occurrence 1 is the clock's attribute, as occurrence 0 belongs to the root. "position" has
    // eight letters, so adding 8 points at the '=' sign.
    const int equals = PositionOf(text, "position=", 1) + 8;
    const std::string line = ErrorLine(5, "Unbekanntes Tag", '=', equals);
    // The same line is expected twice: both messages name the same '=' at the same place, so the
    // reader has not moved on between them.
    EXPECT_EQ(ErrorLines(result.errors), (std::vector<std::string>{line, line}));
}

TEST(CircuitReaderErrors, UnknownStatusGivesInvisibleWithOneMessage) {
    const std::string text = Document(
        "  <component type=\"and\" position=\"1,2\" size=\"40,30\" status=\"open\" "
        "id=\"#0\">\n   <ports>\n   </ports>\n  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    ASSERT_EQ(result.root->m_children.size(), 1u);
    EXPECT_EQ(result.root->m_children[0]->m_pFrame->status, STATUS_INVISIBLE);
    // The quoted value is six characters long, so the reported place is just behind its closing
    // quote. The value has been consumed, and the id after it can still be read.
    const int after = PositionOf(text, "\"open\"") + 6;
    EXPECT_EQ(ErrorLines(result.errors),
              (std::vector<std::string>{ErrorLine(5, "nicht erkanner Status", ' ', after)}));
}

TEST(CircuitReaderErrors, DataTagInsidePortsIsSkippedOnceAndLaterPortsAreRead) {
    const std::string text = Document(
        "  <component type=\"and\" position=\"0,0\" size=\"40,30\" status=\"compact\" "
        "id=\"#0\">\n"
        "   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#1\" link=\"\"/>\n"
        "   <data>\n"
        "   <port type=\"input\" location=\"left,1\" id=\"#2\" link=\"\"/>\n"
        "   <pin  type=\"output\" location=\"right,0\" id=\"#3\"/>\n"
        "   </ports>\n"
        "  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    CComponent* gate = result.root->m_children.at(0);
    // One input stands before the data tag and one after it, so a count of 2 shows that reading
    // the ports went on after the skipped tag.
    EXPECT_EQ(gate->m_inputs.size(), 2u);
    // "p" with no "s" four on counts as a port.
    ASSERT_EQ(gate->m_outputs.size(), 1u);
    EXPECT_EQ(gate->m_outputs[0]->m_strId, "#3");
    const int after = PositionOf(text, "<data>") + 6;
    EXPECT_EQ(ErrorLines(result.errors),
              (std::vector<std::string>{
                  ErrorLine(8, "Kein Port erkannt, tag wird ausgelassen", ' ', after)}));
}

TEST(CircuitReaderErrors, ForeignTagInsideDataIsSkippedOnce) {
    const std::string text = Document(
        "  <component type=\"wire\" position=\"0,0\" size=\"0,0\" status=\"compact\" id=\"#0\">\n"
        "   <ports>\n   </ports>\n   <data>\n"
        "   <port type=\"input\"/>\n"
        "   <wire p=\"0,0\" q=\"10,0\" />\n"
        "   </data>\n  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    auto* wire = dynamic_cast<CWire*>(result.root->m_children.at(0));
    ASSERT_NE(wire, nullptr);
    // The wire element follows the foreign tag, so pieces in the list show that reading the data
    // went on after the skip.
    EXPECT_NE(wire->m_pieces.size(), 0u);
    const int after = PositionOf(text, "<port type=\"input\"/>") + 20;
    EXPECT_EQ(ErrorLines(result.errors),
              (std::vector<std::string>{
                  ErrorLine(9, "Kein wire erkannt, tag wird ausgelassen", ' ', after)}));
}

// Feeds malformed values to the readers for positions, sizes, locations and integers. Each must
// return its fallback value, and whether a message comes with it depends on the kind of value.
TEST(CircuitReaderErrors, ValueReadersReportTheirFailures) {
    struct Case {
        const char* text;
        const char* message;  // empty: no message expected
    };
    // A missing opening quote is reported for each kind. A missing comma is reported only for a
    // position: size="10" and location="left" give no message, although they fall back to 0,0 and
    // to the top side with index -1 all the same.
    const Case cases[] = {
        {"position=10,20\"", "Positition konnte nicht gelesen werden"},
        {"position=\"10\"", "Positition konnte nicht gelesen werden"},
        {"size=10,20", "Size konnte nicht gelesen werden"},
        {"size=\"10\"", ""},
        {"location=left,0", "Location konnte nicht gelesen werden"},
        {"location=\"left\"", ""},
        {"low=5", "Integer konnte nicht gelesen werden"},
    };
    for (const Case& c : cases) {
        CCircuitReader reader(c.text);
        // The name has to be read first, because it leaves the reader at the '=' from which the
        // value readers go on. It also decides which of them fits the case.
        const EAttribute name = reader.ReadAttributeName();
        switch (name) {
            case EAttribute::Position:
                EXPECT_EQ(reader.ReadPosition(), (CPoint{0, 0})) << c.text;
                break;
            case EAttribute::Size:
                EXPECT_EQ(reader.ReadSize(), (CSize{0, 0})) << c.text;
                break;
            case EAttribute::Location: {
                const CPortLocation location = reader.ReadLocation();
                // Even for "left" without an index the side becomes the top one: the known side
                // name is not kept when the index is missing.
                EXPECT_EQ(location.side, SIDE_TOP) << c.text;
                EXPECT_EQ(location.index, -1) << c.text;
                break;
            }
            case EAttribute::Low:
                EXPECT_EQ(reader.ReadInt(), 0) << c.text;
                break;
            default:
                ADD_FAILURE() << "name not recognised in " << c.text;
        }
        const std::vector<std::string> lines = ErrorLines(reader.GetErrors());
        // An empty message in the table means that the fallback comes silently, so no line at all
        // may have been written.
        if (*c.message == '\0') {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            // Only the wording is compared; line, character and position are left open, as they
            // differ from case to case.
            EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        }
    }
}

// Leading blanks and a sign are accepted and reading stops at the first character that is not a
// digit: " -12abc" gives -12, " +7 " gives 7 and "12.5" gives 12. Text without a number gives 0,
// and 99999999999 is held at the largest 32-bit value. None of this counts as an error. One reader
// takes all three attributes in turn, so each value must also be consumed up to its closing quote.
TEST(CircuitReaderValues, NumbersAreTheDecimalNumberAtTheStart) {
    CCircuitReader reader("position=\" -12abc, +7 \" size=\"x,99999999999\" high=\"12.5\"");
    ASSERT_EQ(reader.ReadAttributeName(), EAttribute::Position);
    EXPECT_EQ(reader.ReadPosition(), (CPoint{-12, 7}));
    ASSERT_EQ(reader.ReadAttributeName(), EAttribute::Size);
    EXPECT_EQ(reader.ReadSize(), (CSize{0, 2147483647}));
    ASSERT_EQ(reader.ReadAttributeName(), EAttribute::High);
    EXPECT_EQ(reader.ReadInt(), 12);
    EXPECT_EQ(reader.GetErrors(), "");
}

// Side names are case-sensitive. "Left" is not known and becomes the top side without a message,
// but its index 4 is kept, unlike in a location that lacks the comma.
TEST(CircuitReaderValues, LocationSideNamesAndAnUnknownSide) {
    const std::pair<const char*, CPortLocation> cases[] = {
        {"location=\"top,2\"", {SIDE_TOP, 2}},       {"location=\"right,1\"", {SIDE_RIGHT, 1}},
        {"location=\"bottom,0\"", {SIDE_BOTTOM, 0}}, {"location=\"left,3\"", {SIDE_LEFT, 3}},
        {"location=\"Left,4\"", {SIDE_TOP, 4}},
    };
    for (const auto& [text, expected] : cases) {
        CCircuitReader reader(text);
        ASSERT_EQ(reader.ReadAttributeName(), EAttribute::Location) << text;
        const CPortLocation location = reader.ReadLocation();
        EXPECT_EQ(location.side, expected.side) << text;
        EXPECT_EQ(location.index, expected.index) << text;
        EXPECT_EQ(reader.GetErrors(), "") << text;
    }
}

// Shows how little of a tag is compared. "<pin/>" counts as a port and "</pxx>" as the end of the
// ports, whereas "<componentX" and "<wires" fail because a different character follows the name.
// New tags that share a first letter with an existing one can therefore be mistaken for it.
TEST(CircuitReaderTags, RecognisedByFirstLetterAndOneFixedCharacter) {
    const std::pair<const char*, ETag> cases[] = {
        {"<component ", ETag::ComponentStart},
        {"<componentX", ETag::Unrecognised},
        {"<ports>", ETag::PortsStart},
        {"<port ", ETag::Port},
        {"<pin/>", ETag::Port},
        {"<data>", ETag::DataStart},
        {"<dot>", ETag::Unrecognised},
        {"<wire ", ETag::Segment},
        {"<wires", ETag::Unrecognised},
        {"</component>", ETag::ComponentEnd},
        {"</pxx>", ETag::PortsEnd},
        {"</d>", ETag::DataEnd},
        {"</x>", ETag::Unrecognised},
        {"<?xml?>", ETag::Declaration},
        {"<?xm", ETag::Unrecognised},
        {"<!DOCTYPE tavex>", ETag::DocumentType},
        {"<!DOCTYPE xx>", ETag::Unrecognised},
        {"<hello>", ETag::Unrecognised},
        {"", ETag::EndOfText},
        {"<", ETag::Unrecognised},
    };
    for (const auto& [text, expected] : cases) {
        CCircuitReader reader(text);
        EXPECT_EQ(reader.ReadTag(), expected) << text;
        // Texts such as "<" or "<?xm" end before the character that would be compared, so this
        // checks that the position does not run past the end of the text.
        EXPECT_LE(reader.GetPosition(), static_cast<int>(std::string(text).size())) << text;
    }
}

// The character behind a name decides too: "sizes" fails where "size=" passes, and "negat" needs a
// blank after it because it has no value, so "negat/" is not recognised.
TEST(CircuitReaderTags, AttributeNamesRecognisedByFixedPositions) {
    const std::pair<const char*, EAttribute> cases[] = {
        {"size=", EAttribute::Size},
        {"status=", EAttribute::Status},
        {"p=", EAttribute::P},
        {"position=", EAttribute::Position},
        {"negat ", EAttribute::Negat},
        {"name=", EAttribute::Name},
        {"q=", EAttribute::Q},
        {"location=", EAttribute::Location},
        {"low=", EAttribute::Low},
        {"link=", EAttribute::Link},
        {"id=", EAttribute::Id},
        {"type=", EAttribute::Type},
        {"high=", EAttribute::High},
        {">", EAttribute::EndOfStartTag},
        {"/>", EAttribute::EndOfEmptyElement},
        {"sizes", EAttribute::Unrecognised},
        {"negat/", EAttribute::Unrecognised},
        {"", EAttribute::EndOfText},
    };
    for (const auto& [text, expected] : cases) {
        CCircuitReader reader(text);
        EXPECT_EQ(reader.ReadAttributeName(), expected) << text;
        // Even the unrecognised "sizes" and "negat/" must not give this message, since their first
        // letters are known. An unknown first letter, as in "xyz" below, does give it.
        EXPECT_EQ(reader.GetErrors().find("Unbekanntes Tag"), std::string::npos) << text;
    }
    CCircuitReader unknown("xyz=\"1\"");
    EXPECT_EQ(unknown.ReadAttributeName(), EAttribute::Unrecognised);
    // An unknown name is not consumed. A caller that simply tried again would get the same result
    // and a further message, so it has to skip the name itself.
    EXPECT_EQ(unknown.GetPosition(), 0);
    EXPECT_EQ(ErrorLines(unknown.GetErrors()),
              (std::vector<std::string>{ErrorLine(0, "Unbekanntes Tag", 'x', 0)}));
}

// The place in the tree outweighs the written attributes. The outermost element becomes a visible
// complex component although it says "and" and "compact", and the nested one becomes compact
// although it says "visible".
TEST(CircuitReaderStructure, NestedComplexIsCompactAndTheRootVisible) {
    const std::string text = std::string(kPrologue) +
                             " <component type=\"and\" position=\"0,0\" size=\"0,0\" "
                             "status=\"compact\" id=\"Top\">\n  <ports>\n  </ports>\n"
                             "  <component type=\"complex\" position=\"5,5\" size=\"60,30\" "
                             "status=\"visible\" id=\"#0\">\n   <ports>\n   </ports>\n"
                             "  </component>\n </component>\n";
    const ReadResult result = ReadDocumentText(text);
    ASSERT_TRUE(result.root);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(dynamic_cast<CComplexComponent*>(result.root.get()), nullptr);
    EXPECT_EQ(result.root->m_pFrame->status, STATUS_VISIBLE);
    EXPECT_EQ(result.root->m_pFrame->id, "Top");
    ASSERT_EQ(result.root->m_children.size(), 1u);
    CComponent* ic = result.root->m_children[0];
    EXPECT_EQ(ic->m_pFrame->status, STATUS_COMPACT);
    EXPECT_EQ(ic->m_pParent, result.root.get());
    // The size written for a nested IC, 60 by 30, also becomes its minimum size.
    EXPECT_EQ(ic->m_pFrame->minWidth, 60);
    EXPECT_EQ(ic->m_pFrame->minHeight, 30);
}

TEST(CircuitReaderStructure, UnknownTypeSkipsOnlyItsStartTag) {
    // The unknown element's content lands in the root and its end tag ends the root.
    const std::string text = Document(
        "  <component type=\"relay\" position=\"0,0\" size=\"20,20\" status=\"compact\" "
        "id=\"#0\">\n"
        "  <component type=\"or\" position=\"30,0\" size=\"40,30\" status=\"compact\" "
        "id=\"#1\">\n   <ports>\n   </ports>\n  </component>\n"
        "  </component>\n"
        "  <component type=\"xor\" position=\"90,0\" size=\"40,30\" status=\"compact\" "
        "id=\"#2\">\n   <ports>\n   </ports>\n  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    ASSERT_TRUE(result.root);
    // Only the or gate is left. Its own end tag closes it, the relay's end tag then closes the
    // root, and the xor gate behind that is not read. No message tells of the loss.
    ASSERT_EQ(result.root->m_children.size(), 1u);
    EXPECT_EQ(result.root->m_children[0]->m_pFrame->id, "#1");
    EXPECT_EQ(result.errors, "");
}

TEST(CircuitReaderStructure, ClipboardTextWithoutPrologueCostsOneUnknownTagLine) {
    auto root = NewDocument();
    AddGate(root.get(), GATE_AND, 10, 10);
    // Level 0 and no prologue: the bare element as the clipboard holds it. The text begins with a
    // character before the '<', which is why the message below names position 1.
    const std::string text = root->ToXml(nullptr, 0);
    const ReadResult result = ReadClipboardText(text);
    ASSERT_TRUE(result.root);
    ASSERT_EQ(result.root->m_children.size(), 1u);
    EXPECT_EQ(result.root->m_children[0]->m_inputs.size(), 3u);
    EXPECT_EQ(ErrorLines(result.errors),
              (std::vector<std::string>{ErrorLine(0, "Unbekanntes Tag", '<', 1)}));
}

TEST(CircuitReaderStructure, TruncatedTextKeepsWhatWasReadAndReportsTheEndOnce) {
    auto root = NewDocument();
    AddGate(root.get(), GATE_AND, 10, 10);
    AddGate(root.get(), GATE_OR, 100, 10);
    const std::string full = DocumentToXml(root.get());
    // The search text is 20 characters long, so the cut falls 20 characters behind the closing
    // quote of the or gate's type, with the gate and the root both still open.
    const std::string cut = full.substr(0, full.find("<component type=\"or\"") + 40);
    const ReadResult result = ReadDocumentText(cut);
    ASSERT_TRUE(result.root);
    // The gate that was cut short stays in the tree as the second child, next to the complete
    // first one.
    ASSERT_EQ(result.root->m_children.size(), 2u);
    EXPECT_EQ(result.root->m_children[0]->m_inputs.size(), 3u);
    const std::vector<std::string> lines = ErrorLines(result.errors);
    // Two elements are open when the text ends, yet the end is reported once and not again for
    // each level.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              ErrorLine(13, "Unerwartetes Ende des Textes", ' ', static_cast<int>(cut.size())));
}

TEST(CircuitReaderStructure, SegmentWithoutBothEndsIsLeftOut) {
    const std::string text = Document(
        "  <component type=\"wire\" position=\"0,0\" size=\"0,0\" status=\"compact\" id=\"#0\">\n"
        "   <ports>\n   </ports>\n   <data>\n"
        "   <wire p=\"0,0\" />\n"
        "   <wire p=\"0,0\" q=\"0,30\" />\n"
        "   </data>\n  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    auto* wire = dynamic_cast<CWire*>(result.root->m_children.at(0));
    ASSERT_NE(wire, nullptr);
    // The left side finds the complete segment, the right side the start of the last segment
    // written. Equal places mean that the one without q did not end up behind it.
    EXPECT_EQ(wire->ToXml(nullptr, 1).find("<wire p=\"0,0\" q=\"0,30\" />"),
              wire->ToXml(nullptr, 1).rfind("<wire "));
    EXPECT_EQ(ErrorLines(result.errors).size(), 1u);
}

// An input's link has to name an output port, an output's link a component that receives its
// signal. Empty, unknown and wrong-kind ids are each tried here, and all of them leave the link
// unset without a message.
TEST(CircuitReaderLinks, UnknownEmptyAndWrongKindIdsLeaveTheInputWithoutDriver) {
    const std::string text = Document(
        "  <component type=\"not\" position=\"0,0\" size=\"30,20\" status=\"compact\" "
        "id=\"#0\">\n   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\" name=\"1\" />\n"
        "   <port type=\"output\" location=\"right,0\" id=\"#1\" link=\"#0\" negat />\n"
        "   </ports>\n  </component>\n"
        "  <component type=\"not\" position=\"0,0\" size=\"30,20\" status=\"compact\" "
        "id=\"#3\">\n   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#5\" link=\"#99\"/>\n"
        "   <port type=\"output\" location=\"right,0\" id=\"#4\" link=\"#2\"/>\n"
        "   </ports>\n  </component>\n"
        "  <component type=\"not\" position=\"0,0\" size=\"30,20\" status=\"compact\" "
        "id=\"#6\">\n   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#8\" link=\"#3\"/>\n"
        "   </ports>\n  </component>\n");
    const ReadResult result = ReadDocumentText(text);
    ASSERT_EQ(result.root->m_children.size(), 3u);
    CComponent* first = result.root->m_children[0];
    CComponent* second = result.root->m_children[1];
    CComponent* third = result.root->m_children[2];
    EXPECT_EQ(first->m_inputs[0]->m_pLink, nullptr);
    EXPECT_TRUE(first->m_outputs[0]->m_bNegated);
    // The output names #0, the gate that holds it, so the gate becomes a receiver of its own
    // output.
    EXPECT_EQ(first->m_outputs[0]->m_receivers, (std::vector<CComponent*>{first}));
    EXPECT_EQ(first->m_inputs[0]->m_strName, "1");
    EXPECT_EQ(second->m_inputs[0]->m_pLink, nullptr);
    // #2 is an input port: not a component, so no receiver.
    EXPECT_TRUE(second->m_outputs[0]->m_receivers.empty());
    // #3 is a component: not an output port, so no driver.
    EXPECT_EQ(third->m_inputs[0]->m_pLink, nullptr);
    EXPECT_EQ(result.errors, "");
}

// Both gates carry the ids #0, #1 and #2. Each link resolves to the first gate, so the second
// gate's input is driven by the first gate's output and its own output feeds the first gate, not
// itself.
TEST(CircuitReaderLinks, DuplicateIdsLinkToTheElementReadFirst) {
    const std::string gate =
        "  <component type=\"not\" position=\"0,0\" size=\"30,20\" status=\"compact\" "
        "id=\"#0\">\n   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#2\" link=\"#1\"/>\n"
        "   <port type=\"output\" location=\"right,0\" id=\"#1\" link=\"#0\"/>\n"
        "   </ports>\n  </component>\n";
    const ReadResult result = ReadDocumentText(Document(gate + gate));
    ASSERT_EQ(result.root->m_children.size(), 2u);
    CComponent* first = result.root->m_children[0];
    CComponent* second = result.root->m_children[1];
    EXPECT_EQ(second->m_inputs[0]->m_pLink, first->m_outputs[0]);
    EXPECT_EQ(second->m_outputs[0]->m_receivers, (std::vector<CComponent*>{first}));
    EXPECT_EQ(first->m_inputs[0]->m_pLink, first->m_outputs[0]);
}

TEST(CircuitReaderLinks, InputPinNameReplacesTheNameOfItsIcPort) {
    auto root = NewDocument();
    CComplexComponent* ic = AddInverterIc(root.get(), 100, 100);
    // Both port names are overwritten before the text is written, so the "A" and "Y" expected at
    // the end cannot come from these two fields.
    ic->m_inputs[0]->m_strName = "old";
    ic->m_outputs[0]->m_strName = "old";
    const ReadResult result = ReadDocumentText(DocumentToXml(root.get()));
    ASSERT_EQ(result.root->m_children.size(), 1u);
    CComponent* read = result.root->m_children[0];
    ASSERT_EQ(read->m_children.size(), 5u);
    auto* in = dynamic_cast<CIoDevice*>(read->m_children[0]);
    auto* out = dynamic_cast<CIoDevice*>(read->m_children[2]);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    // The devices inside the IC must be tied to its outer ports again after reading: child 0 to
    // the input and child 2 to the output.
    EXPECT_EQ(in->m_pIcInput, read->m_inputs.at(0));
    EXPECT_EQ(out->m_pIcOutput, read->m_outputs.at(0));
    EXPECT_EQ(read->m_inputs[0]->m_strName, "A");
    EXPECT_EQ(read->m_outputs[0]->m_strName, "Y");
}

}  // namespace

namespace {

TEST(CircuitReaderRobustness, DeepNestingIsCutOffWithOneMessage) {
    std::string text = " <component type=\"complex\" id=\"R\">\n";
    // Goes 50 levels past the limit and closes none of the elements, so the cut-off and the sudden
    // end of the text meet in one run.
    const int depth = CCircuitReader::MAX_NESTING + 50;
    for (int i = 0; i < depth; ++i) {
        text +=
            "<component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"compact\" "
            "id=\"#0\">\n";
    }
    const ReadResult result = ReadClipboardText(text);
    ASSERT_TRUE(result.root);
    int levels = 0;
    // Counts the steps down from the root, which is not counted itself. The result equals the
    // limit, so the deepest IC allowed is in the tree and its child is not.
    for (CComponent* c = result.root.get(); !c->m_children.empty(); c = c->m_children.front()) {
        ++levels;
    }
    EXPECT_EQ(levels, CCircuitReader::MAX_NESTING) << result.errors;
    // The clipboard-style start, the cut-off and the end of the text inside open elements.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 3) << result.errors;
    EXPECT_NE(result.errors.find("IC zu tief verschachtelt"), std::string::npos);
}

}  // namespace

namespace {

// `depth` nested ICs, the innermost holding a gate, then an LED at the top level.
std::string NestedIcsThenLed(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text +=
            "<component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"compact\" id=\"" +
            std::string(i == 0 ? "#0" : "") + "\">\n  <ports>\n  </ports>\n";
    }
    text +=
        "<component type=\"not\" position=\"0,0\" size=\"30,20\" status=\"compact\" id=\"#1\">\n"
        "  <ports>\n  </ports>\n</component>\n";
    // Closes every IC again. For the LED behind them to land in the root, a reader that drops the
    // deeper ICs must also pass over exactly their end tags.
    for (int i = 0; i < depth; ++i) {
        text += "</component>\n";
    }
    return Document(text +
                    "  <component type=\"led\" position=\"240,40\" size=\"20,20\" "
                    "status=\"compact\" name=\"L\" id=\"#5\">\n   <ports>\n   </ports>\n"
                    "  </component>\n");
}

// Tries a depth at the limit, one past it and forty past it. In each case the root must hold the
// outer IC and the LED; one end tag too many or too few while skipping would lose the LED or put
// it elsewhere.
TEST(CircuitReaderRobustness, IcNestedTooDeepLosesOnlyItsOwnSubtree) {
    for (const int depth : {CCircuitReader::MAX_NESTING, CCircuitReader::MAX_NESTING + 1,
                            CCircuitReader::MAX_NESTING + 40}) {
        SCOPED_TRACE(depth);
        const ReadResult result = ReadDocumentText(NestedIcsThenLed(depth));
        ASSERT_TRUE(result.root);
        ASSERT_EQ(result.root->m_children.size(), 2u) << result.errors;
        EXPECT_NE(dynamic_cast<CComplexComponent*>(result.root->m_children[0]), nullptr);
        auto* led = dynamic_cast<CIoDevice*>(result.root->m_children[1]);
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->GetName(), "L");
        // The root's own children are level 1, so MAX_NESTING ICs fit below the root.
        int levels = 0;
        // Counts only ICs that have children and stops at the gate, which is not a complex
        // component.
        for (CComponent* c = result.root->m_children[0];
             dynamic_cast<CComplexComponent*>(c) != nullptr && !c->m_children.empty();
             c = c->m_children.front()) {
            ++levels;
        }
        const bool cut = depth > CCircuitReader::MAX_NESTING;
        // At the limit itself every IC holds something, so all of them count. Past it, the IC on
        // the last allowed level has lost its only child, is empty and is not counted, which gives
        // one less than the limit.
        EXPECT_EQ(levels, cut ? CCircuitReader::MAX_NESTING - 1 : depth) << result.errors;
        EXPECT_EQ(result.errors.find("IC zu tief verschachtelt") != std::string::npos, cut);
        // One message covers the whole dropped subtree, whether one level is too deep or forty.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), cut ? 1 : 0)
            << result.errors;
    }
}

}  // namespace
