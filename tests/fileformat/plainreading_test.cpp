// Elements in their written form are read in one pass over the window; everything else goes
// the general way. Both must give the same tree, the same ids and the same error lines, so
// every text here is read with the one-pass readers on and off and the results compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "circuitbuilder.h"
#include "fileformat/textfilereader.h"

namespace {

// What ReadPrologue must find before a file's root element is read; the clipboard way skips that
// call.
const char kPrologue[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n";

// Puts `content` inside a root IC without ports, so its elements become the root's children and
// their links can be resolved among each other.
std::string Document(const std::string& content) {
    return std::string(kPrologue) +
           " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
           "id=\"Schaltung\">\n  <ports>\n  </ports>\n" +
           content + " </component>\n";
}

// Every id, name, location, negation and width as read, before writing numbers ids afresh.
void ListRead(const CComponent* component, std::string& out) {
    out += component->m_pFrame->id.View();
    out += '|';
    out += component->m_pFrame->name.View();
    out += '|';
    out += component->m_pFrame->link.View();
    out += '\n';
    // Shared by inputs and outputs so that both are listed alike. Side and index are written as
    // numbers, which shows a location that was read differently even where the names agree.
    auto port = [&out](const CPort* p) {
        out += "  ";
        out += p->m_strId.View();
        out += '|';
        out += p->m_strName.View();
        out += '|' + std::to_string(p->m_pLocation->side) + ',' +
               std::to_string(p->m_pLocation->index) + '|' + std::to_string(p->m_bNegated) + '|' +
               std::to_string(p->GetWidth()) + '\n';
    };
    for (const CInputPort* p : component->m_inputs) port(p);
    for (const COutputPort* p : component->m_outputs) port(p);
    // Goes depth first in stored order, so children that change places change the text as well.
    for (const CComponent* child : component->m_children) ListRead(child, out);
}

// Turns one reading into a single string, so that two readings can be compared with one check. The
// steps depend on their order: the prologue comes before the root, links need the finished tree,
// and the errors are fetched after ResolveLinks because it can add some.
std::string Describe(CCircuitReader& reader, ECircuitText kind) {
    if (kind == ECircuitText::File && !reader.ReadPrologue()) {
        // Without a prologue there is no tree to list, but the errors still take part in the
        // comparison.
        return "no circuit\n" + reader.GetErrors();
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    // Has to wait for the whole tree, since a link may name an element further down: the gate's
    // first input in kGate links to #9, the wire that follows it.
    reader.ResolveLinks();
    std::string out;
    ListRead(root.get(), out);
    return out + reader.GetErrors() + DocumentToXml(root.get());
}

// SetPlainReading is static and so outlives the reader. It is set before the reader exists and
// turned on again after the reading, so that a reading with it off does not change how later tests
// read.
std::string ReadWhole(const std::string& text, bool plain, ECircuitText kind = ECircuitText::File) {
    CCircuitScanner::SetPlainReading(plain);
    CCircuitReader reader(text);
    std::string out = Describe(reader, kind);
    CCircuitScanner::SetPlainReading(true);
    return out;
}

// Read from a file in pieces of `pieceBytes`: elements cut by the window's end.
std::string ReadInPieces(const std::string& text, std::size_t pieceBytes, bool plain) {
    // The process id keeps test processes that run at the same time from writing to each other's
    // file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quarn_plainreading_" + std::to_string(::getpid()) + ".tvx");
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the reader opens it. Binary mode keeps line ends as they are in `text`.
    std::ofstream(path, std::ios::binary) << text;
    CCircuitScanner::SetPlainReading(plain);
    std::string out;
    {
        // The inner scope ends both readers before the file is removed. `file` is declared first
        // because `reader` reads from it and must go first.
        CTextFileReader file(path.string(), pieceBytes);
        CCircuitReader reader(file);
        out = Describe(reader, ECircuitText::File);
    }
    CCircuitScanner::SetPlainReading(true);
    std::filesystem::remove(path);
    return out;
}

// Reads the same text both ways as a file and as a clipboard. The clipboard reading of a text with
// a prologue meets that prologue where it expects an element, so it also compares how the two ways
// deal with a wrong start.
void ExpectSameBothWays(const std::string& text) {
    EXPECT_EQ(ReadWhole(text, true), ReadWhole(text, false)) << text;
    EXPECT_EQ(ReadWhole(text, true, ECircuitText::Clipboard),
              ReadWhole(text, false, ECircuitText::Clipboard))
        << text;
}

// A gate and a wire that link to each other, written with small differences on purpose: the second
// port has no blank before its end, the third has `negat` without a value, and one name holds an
// escaped character. The segments join at 160,110 and 160,-30, the latter with a negative
// coordinate. Variants search this text literally, so a change here can leave a `from` that no
// longer occurs.
const char kGate[] =
    "  <component type=\"and\" position=\"100,100\" size=\"30,40\" status=\"compact\" "
    "name=\"G\" id=\"#2\">\n"
    "   <ports>\n"
    "   <port type=\"input\" location=\"left,0\" id=\"#4\" link=\"#9\" name=\"&amp;\" />\n"
    "   <port type=\"input\" location=\"left,1\" id=\"#5\" link=\"\"/>\n"
    "   <port type=\"output\" location=\"right,1\" id=\"#3\" link=\"#9\" negat />\n"
    "   </ports>\n"
    "  </component>\n"
    "  <component type=\"wire\" position=\"0,0\" size=\"0,0\" status=\"compact\" id=\"#9\">\n"
    "   <ports>\n"
    "   <port type=\"input\" location=\"top,0\" id=\"#10\" link=\"#3\" name=\"NLPART\" />\n"
    "   <port type=\"output\" location=\"top,0\" id=\"#11\" link=\"#2\" name=\"NLPART\" />\n"
    "   </ports>\n"
    "   <data>\n"
    "   <wire p=\"140,110\" q=\"160,110\" />\n"
    "   <wire p=\"160,110\" q=\"160,-30\" />\n"
    "   <wire p=\"90,-30\" q=\"160,-30\" />\n"
    "   </data>\n"
    "  </component>\n";

// Each case replaces the first `from` of kGate by `to`.
struct SVariant {
    // Must occur in kGate. An empty one matches at position 0, which with an empty `to` tests the
    // text unchanged.
    const char* from;
    const char* to;
};

// No expected results are listed: the general reading supplies them, so a malformed case needs
// just its text. Where a `from` occurs more than once the gate is hit and not the wire, as with
// status="compact", because the gate comes first. To change a later element, `from` must include
// something that sets it apart, such as id="#11".
const SVariant kVariants[] = {
    {"", ""},
    // Ports: order, blanks, line feeds, repeats, values the general reading reports.
    {"location=\"left,0\" id=\"#4\"", "id=\"#4\" location=\"left,0\""},
    {"location=\"left,0\" id=\"#4\"", "location=\"left,0\"\n\tid=\"#4\""},
    {"location=\"left,0\" id=\"#4\"", "location=\"left,0\"id=\"#4\""},
    {"location=\"left,0\"", "location=\"left,0\" location=\"top,3\""},
    {"location=\"left,0\"", "location=\"bottom,2\""},
    {"location=\"left,0\"", "location=\"middle,2\""},
    {"location=\"left,0\"", "location=\"left\""},
    {"location=\"left,0\"", "location=\"left,\""},
    {"location=\"left,0\"", "location=\"left,-4\""},
    {"location=\"left,0\"", "location=\"left,99999999999\""},
    {"location=\"left,0\"", "location=\"left,1x\""},
    {"location=\"left,0\"", "location=\"le\nft,0\""},
    {"location=\"left,0\"", "location"},
    {"location=\"left,0\"", "loc=\"left,0\""},
    {"location=\"left,0\"", "location=\"right,12\""},
    {"location=\"left,0\"", "location=\"top,123\""},
    {"location=\"left,0\"", "location=\"lefts,0\""},
    {"location=\"left,0\"", "location=\"left ,0\""},
    {"location=\"left,0\"", "location=\"Left,0\""},
    {"location=\"left,0\"", "location=\"bottom\""},
    {"id=\"#4\"", "id=\"#4\" id=\"#7\""},
    {"id=\"#4\"", "id=\"a b>c\""},
    {"id=\"#4\"", "id=#4"},
    {"name=\"&amp;\" />", "name=\"x\ny\" />"},
    {"name=\"&amp;\" />", "name=\"&amp;\">"},
    {"name=\"&amp;\" />", "name=\"&amp;\" / >"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"8\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"64\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"65\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"0\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"064\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"8x\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" width=\"8\" width=\"1\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" extra=\"1\"/>"},
    {"name=\"&amp;\" />", "name=\"&amp;\" type=\"output\"/>"},
    {"link=\"#9\" negat />", "link=\"#9\" negat/>"},
    {"link=\"#9\" negat />", "link=\"#9\" negat\n/>"},
    {"link=\"#9\" negat />", "negat link=\"#9\" />"},
    {"link=\"#9\" negat />", "link=\"#9\" nexxx />"},
    {"<port type=\"input\" location=\"left,1\"", "<port type=\"inout\" location=\"left,1\""},
    {"<port type=\"input\" location=\"left,1\"", "<port  type=\"input\" location=\"left,1\""},
    {"<port type=\"input\" location=\"left,1\"", "<port location=\"left,1\" type=\"input\""},
    {"<port type=\"input\" location=\"left,1\"", "<portx type=\"input\" location=\"left,1\""},
    {"<port type=\"input\" location=\"left,1\"", "<ports type=\"input\" location=\"left,1\""},
    {"   <port type=\"input\" location=\"left,1\"", "<port type=\"input\" location=\"left,1\""},
    {"   <port type=\"input\" location=\"left,1\"", "\n\n<port type=\"input\" location=\"left,1\""},
    {"   <port type=\"output\" location=\"top,0\" id=\"#11\"", "   <pin/>"},
    // Segments.
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire q=\"160,110\" p=\"140,110\"/>"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110\" q=\"160,110\">"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110\"\n q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110\" p=\"1,1\" q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140;110\" q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110,5\" q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"-140,-0\" q=\"+160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"1234567890,1\" q=\"160,110\" />"},
    // Numbers of every length the one-pass readers take in different steps.
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"1,2\" q=\"-3,45\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"12345678,-87654321\" q=\"9,99\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"123456789,-999999999\" q=\"0,0\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"-,1\" q=\"1,-\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"12x,1\" q=\"1,2x\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"1234567,12\" q=\"160,0012\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"1 ,1\" q=\"1,\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\" 140,110\" q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire p=\"140,110\" q=\"160,110\" r=\"1\"/>"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wirex p=\"140,110\" q=\"160,110\" />"},
    {"<wire p=\"140,110\" q=\"160,110\" />", "<wire\tp=\"140,110\" q=\"160,110\" />"},
    // Types and frames.
    {"<component type=\"and\"", "<component type=\"a\nnd\""},
    {"<component type=\"and\"", "<component  type=\"and\""},
    {"<component type=\"and\"", "<component typo=\"and\""},
    {"<component type=\"and\"", "<component type=and"},
    {"<component type=\"and\" position", "<component type=\"and\"position"},
    {"<component type=\"wire\"", "<component type=\"wires\""},
    {"position=\"100,100\" size=\"30,40\"", "size=\"30,40\" position=\"100,100\""},
    {"position=\"100,100\" size=\"30,40\"", "position=\"100,100\"\nsize=\"30,40\""},
    {"position=\"100,100\" size=\"30,40\"", "position=\"100\" size=\"30,40\""},
    {"position=\"100,100\" size=\"30,40\"", "position=\"100,100\" size=\"30\""},
    {"position=\"100,100\" size=\"30,40\"", "size=\"30,40\""},
    {"status=\"compact\"", "status=\"visible\""},
    {"status=\"compact\"", "status=\"invisible\""},
    {"status=\"compact\"", "status=\"hidden\""},
    {"status=\"compact\"", "status=\"compact\" status=\"visible\""},
    {"status=\"compact\"", "status=\"compact\" format=\"hex\""},
    {"status=\"compact\"", "status=\"compact\" format=\"a long value\nwith blanks > and more\""},
    {"status=\"compact\"", "status=\"compact\" format=\"1\" format=\"2\""},
    {"status=\"compact\"", "status=\"compact\" type=\"or\""},
    {"status=\"compact\"", "status=\"compact\" link=\"#4\""},
    {"status=\"compact\"", "status=\"compact\" p=\"1,1\""},
    {"status=\"compact\"", "status=\"compact\" width=\"8\""},
    {"name=\"G\" id=\"#2\">", "name=\"G\" id=\"#2\" />"},
    {"name=\"G\" id=\"#2\">", "id=\"#2\" name=\"G\" name=\"H\">"},
    {"name=\"G\" id=\"#2\">", "name=\"G\" id=\"#2\""},
    {"name=\"G\" id=\"#2\">", "name=\"G\" id=\"#2\" / >"},
    // Cut short inside an element.
    {"q=\"160,-30\" />\n   </data>\n  </component>\n", "q=\"160,-3"},
    {"id=\"#11\" link=\"#2\" name=\"NLPART\" />", "id=\"#11\" link=\"#2"},
};

TEST(PlainReading, GivesWhatTheGeneralReadingGivesForEveryVariantOfTheElements) {
    for (const SVariant& variant : kVariants) {
        // A fresh copy for each variant, so that changes do not add up.
        std::string content = kGate;
        const std::size_t at = content.find(variant.from);
        // Stops here because replace throws when given npos as the position.
        ASSERT_NE(at, std::string::npos) << variant.from;
        content.replace(at, std::string(variant.from).size(), variant.to);
        // The variant is put into the root after the change, so a search can never hit the root's
        // own attributes.
        ExpectSameBothWays(Document(content));
    }
}

TEST(PlainReading, KeepsALongFormatWithBlanksWholeAndAcrossPieces) {
    // A library part's settings: kilobytes of memory contents with blanks and line feeds.
    std::string format;
    // Every 50th word ends in a line feed instead of a blank, which makes 700 / 50 = 14 of them.
    // The value comes to 3390 characters, so pieces of 61 bytes cut it more than 50 times.
    for (int i = 0; i < 700; ++i) {
        format += "w" + std::to_string(i) + (i % 50 == 49 ? "\n" : " ");
    }
    // Starts behind the type attribute, where ReadFrame takes over, so the frame can be read
    // without a root or prologue around it.
    const std::string tag = " position=\"10,20\" size=\"30,40\" format=\"" + format +
                            "\" status=\"visible\" id=\"#7\">\n  </component>\n";
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quarn_plainformat_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << tag;
    // Both ways are held against the known value here and not against each other, so a mistake
    // they share would show too.
    for (bool plain : {true, false}) {
        CCircuitScanner::SetPlainReading(plain);
        CCircuitReader whole(tag);
        const CComponentFrame frame = whole.ReadFrame();
        EXPECT_EQ(whole.GetFrameFormat(), format) << plain;
        EXPECT_EQ(frame.x, 10);
        EXPECT_EQ(frame.height, 40);
        EXPECT_EQ(frame.status, STATUS_VISIBLE);
        EXPECT_EQ(frame.id, "#7");
        // The 14 line feeds inside the format count, and the one behind the closing > does not
        // yet, because ReadFrame stops before it.
        EXPECT_EQ(whole.GetLine(), 14);
        // The same tag through a small window: the value has to be put together from many pieces
        // without losing or doubling a character, and the line count must not change.
        CTextFileReader file(path.string(), 61);
        CCircuitReader pieces(file);
        pieces.ReadFrame();
        EXPECT_EQ(pieces.GetFrameFormat(), format) << plain;
        EXPECT_EQ(pieces.GetLine(), 14);
    }
    // The loop ends with the switch off, so it has to be turned on again for the tests that
    // follow.
    CCircuitScanner::SetPlainReading(true);
    std::filesystem::remove(path);
}

// Takes the bytes as they are, line ends included. A file that cannot be opened gives an empty
// text and no error.
std::string ReadExample(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The examples, the programs' fixtures (damaged files among them) and the fuzzer's seeds.
std::vector<std::filesystem::path> CircuitFiles() {
    // Built from the source folder given at compile time, so the working folder of the test run
    // does not matter.
    const std::filesystem::path root(QUARN_SOURCE_DIR);
    std::vector<std::filesystem::path> paths;
    for (const char* folder : {"examples", "tests/fixtures", "fuzz/corpus/circuitreader"}) {
        // Looks at the folder itself and not at those below it, and throws if the folder does not
        // exist, so a missing one cannot go unnoticed. The order of the entries is unspecified,
        // which is why failures name the path.
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            // Files without an extension are taken as well as .tvx and .ic, in any of the three
            // folders.
            if (entry.is_regular_file() &&
                (extension == ".tvx" || extension == ".ic" || extension.empty())) {
                paths.push_back(entry.path());
            }
        }
    }
    return paths;
}

TEST(PlainReading, ReadsEveryExampleAndFixtureAsTheGeneralReadingDoesWholeAndInPieces) {
    const std::vector<std::filesystem::path> files = CircuitFiles();
    // With no files the loop would pass without having compared anything.
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& path : files) {
        const std::string text = ReadExample(path);
        EXPECT_EQ(ReadWhole(text, true), ReadWhole(text, false)) << path;
        // The reference for the pieces goes through CTextFileReader too, so the comparison leaves
        // piece size and way of reading as the differences, and not how the text came from the
        // disk.
        const std::string general = ReadInPieces(text, CTextFileReader::PIECE_BYTES, false);
        // Small pieces put the window's end inside elements and values again and again.
        for (std::size_t piece : {std::size_t{7}, std::size_t{61}, std::size_t{4096}}) {
            // At 7 bytes not even "<component" fits into one piece, so a reader that needs a whole
            // element in its window must fall back without losing its place.
            EXPECT_EQ(ReadInPieces(text, piece, true), general) << path << " in " << piece;
        }
    }
}

TEST(PlainReading, ReadsMutatedTextsAsTheGeneralReadingDoes) {
    // Characters the element forms turn on, put in, dropped or doubled at random places.
    const std::string base = Document(kGate);
    // Besides the marks and digits, the letters begin the attribute names used in kGate: p, q,
    // link and location, id, name and negat. An inserted w can begin width.
    const std::string alphabet = " \n\t\"=<>/,-0189#pqlinw";
    // A fixed seed with plain remainders, and not a library distribution, gives the same texts in
    // each run, so a failure can be repeated.
    std::mt19937 random(20261219);
    for (int round = 0; round < 400; ++round) {
        std::string text = base;
        // One to three edits: few enough that most of the text stays in its written form and the
        // one-pass readers still get work.
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // Taken from the current size, since earlier edits change it. At most three characters
            // are ever dropped, so the text cannot become empty and `at` names an existing
            // character.
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    // Doubles the character at `at`, which turns a quote into an empty value or a
                    // / into two.
                    text.insert(at, 1, text[at]);
                    break;
            }
        }
        ExpectSameBothWays(text);
        // Ends at the first text that differs, because each failure prints the whole text and up
        // to 400 rounds would bury the first one. HasFailure also sees the EXPECT checks made
        // inside ExpectSameBothWays.
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
