/*
 * Builds a one-part document for each listed library kind, writes it as XML, reads that text back
 * and writes it again. The first text is checked for the expected type and format attributes, the
 * part read back for its settings and port counts, and the second text for equality with the
 * first. Root and part stay alive through each pass, since the last checks compare against them.
 */
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "library/librarycatalog.h"
#include "model/xmlwriter.h"

namespace {

// Each selection part and wide gate, turned once, with settings off their defaults: the file
// text comes back unchanged through a read, with its ports and settings.
TEST(SelectionFiles, SaveReadSaveIsStableForEveryKind) {
    const struct {
        int kind;
        int width, inputs, selectBits;
        // Names just the settings that differ from width 1, inputs 2 and select 2, so the wide XOR
        // with 64, 2, 2 expects "width=64" alone.
        const char* format;
    } cases[] = {
        {LIB_MULTIPLEXER, 8, 8, 2, "width=8,inputs=8"},
        {LIB_MULTIPLEXER, 1, 5, 2, "inputs=5"},  // read as it stands, works as 8
        {LIB_DEMULTIPLEXER, 16, 16, 2, "width=16,inputs=16"},
        {LIB_DECODER, 1, 2, 6, "select=6"},
        {LIB_ENCODER, 1, 2, 3, "select=3"},
        {LIB_WIDE_AND, 4, 32, 2, "width=4,inputs=32"},
        {LIB_WIDE_OR, 1, 3, 2, "inputs=3"},
        {LIB_WIDE_XOR, 64, 2, 2, "width=64"},
        {LIB_WIDE_NAND, 2, 7, 2, "width=2,inputs=7"},
        {LIB_WIDE_NOR, 1, 2, 2, ""},
        {LIB_WIDE_XNOR, 3, 9, 2, "width=3,inputs=9"},
    };
    for (const auto& c : cases) {
        const CLibraryKindInfo& info = *FindLibraryKind(c.kind);
        CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
        CLibrarySettings settings;
        settings.width = c.width;
        settings.inputs = c.inputs;
        settings.selectBits = c.selectBits;
        auto* part = new CLibraryDevice(&root, CComponentFrame(40, 60), "X", c.kind, settings);
        root.AddChild(part);
        part->Rotate();
        const std::string text = DocumentToXml(&root);
        // With no setting to name, the whole attribute is missing, not written empty.
        const std::string format =
            *c.format == '\0' ? "" : std::string(" format=\"") + c.format + "\"";
        // Ending the pattern in " position" proves that no further setting follows the expected
        // ones.
        EXPECT_NE(text.find("type=\"" + std::string(info.typeName) + "\"" + format + " position"),
                  std::string::npos)
            << text;

        const CReadCircuitResult read = ReadCircuit(text);
        EXPECT_EQ(read.errors, "") << info.typeName;
        // Stops here on a wrong count, because front() needs a child.
        ASSERT_EQ(read.root->m_children.size(), 1u);
        auto* back = KindCast<CLibraryDevice>(read.root->m_children.front());
        ASSERT_NE(back, nullptr) << info.typeName;
        EXPECT_EQ(back->GetSettings(), settings) << info.typeName;
        EXPECT_EQ(back->m_inputs.size(), part->m_inputs.size()) << info.typeName;
        EXPECT_EQ(back->m_outputs.size(), part->m_outputs.size()) << info.typeName;
        EXPECT_EQ(DocumentToXml(read.root.get()), text) << info.typeName;
    }
}

}  // namespace
