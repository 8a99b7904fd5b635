#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "fileformat/textfile.h"
#include "fileformat/textfilereader.h"
#include "model/xmlwriter.h"
#include "tests/tempfoldertest.h"

namespace {

using ReadCircuitFileTest = TempFolderTest;

// What the reader has to get right at any place in its text: frames, ports with every
// attribute, a link to the IC around it (reported only once all is read), segments, an
// unknown attribute, stray text, a segment with one end and an end in the middle of a tag.
const char kCircuit[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n"
    " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
    "id=\"Schaltung\">\n  <ports>\n  </ports>\n"
    "  <component type=\"complex\" position=\"0,0\" size=\"40,40\" status=\"compact\" id=\"#c\">\n"
    "   <ports>\n"
    "   </ports>\n"
    "   <component type=\"and\" position=\"10,20\" size=\"30,30\" status=\"visible\" id=\"#g\" "
    "odd=\"1\" name=\"a long name, longer than the smallest pieces\">\n"
    "    <ports>\n"
    "    <port type=\"input\" location=\"left,0\" id=\"#i\" link=\"#o\" name=\"A\" negat />\n"
    "    <port type=\"output\" location=\"right,1\" id=\"#o\" link=\"#c\" name=\"Q\" />\n"
    "    </ports>\n"
    "   </component>\n"
    "   stray\n"
    "   <component type=\"wire\" position=\"0,0\" size=\"0,0\" status=\"compact\" id=\"#w\">\n"
    "    <data>\n"
    "    <wire p=\"10,20\" q=\"30,20\" />\n"
    "    <wire p=\"30,20\" />\n"
    "    </data>\n"
    "   </component>\n"
    "  </component>\n"
    "  <component type=\"not\" position=\"7,";

// Reads `path` in pieces of `pieceBytes` as ReadCircuitFile does: the errors, then the tree.
std::string ReadInPieces(const std::string& path, std::size_t pieceBytes) {
    CTextFileReader file(path, pieceBytes);
    CCircuitReader reader(file);
    if (!reader.ReadPrologue()) {
        return "no circuit";
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    return reader.GetErrors() + DocumentToXml(root.get());
}

// Every piece size from one byte on puts a piece's end at every character of the texts,
// a CR LF split included; the fixtures add every element kind the reader knows.
TEST_F(ReadCircuitFileTest, ReadsLikeTheWholeTextWhereverAPieceEnds) {
    const std::filesystem::path written = dir / "circuit.tvx";
    WriteBytes(written, ToCrLf(kCircuit));
    std::vector<std::filesystem::path> paths{written};
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(QUARN_SOURCE_DIR) / "tests" / "fixtures")) {
        if (entry.path().extension() == ".tvx") {
            paths.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.filename().string());
        std::string text;
        ASSERT_TRUE(ReadTextFile(path.string(), text));
        CReadCircuitResult whole = ReadCircuit(text);
        ASSERT_NE(whole.root, nullptr);
        const std::string expected = whole.errors + DocumentToXml(whole.root.get());
        if (path == written) {
            ASSERT_NE(whole.errors.find("Ausgang mit umgebendem IC"), std::string::npos);
            ASSERT_NE(whole.errors.find("Unerwartetes Ende"), std::string::npos);
        }
        for (const std::size_t pieceBytes : {1, 2, 3, 5, 8, 13, 64, 1000}) {
            SCOPED_TRACE(pieceBytes);
            EXPECT_EQ(ReadInPieces(path.string(), pieceBytes), expected);
        }
        CReadCircuitResult file;
        ASSERT_TRUE(ReadCircuitFile(path.string(), file));
        ASSERT_NE(file.root, nullptr);
        EXPECT_EQ(file.errors + DocumentToXml(file.root.get()), expected);
    }
}

TEST_F(ReadCircuitFileTest, RefusesWhatReadTextFileRefusesAndKnowsOtherText) {
    const std::filesystem::path fifo = dir / "pipe.tvx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("/dev/zero"), fifo.string(), dir.string(), (dir / "none").string()}) {
        SCOPED_TRACE(path);
        CReadCircuitResult read;
        read.errors = "unchanged";
        EXPECT_FALSE(ReadCircuitFile(path, read));
        EXPECT_EQ(read.errors, "unchanged");
    }
    const std::filesystem::path other = dir / "other.tvx";
    WriteBytes(other, "no circuit\r\n");
    CReadCircuitResult read;
    ASSERT_TRUE(ReadCircuitFile(other.string(), read));
    EXPECT_EQ(read.root, nullptr);
}

}  // namespace
