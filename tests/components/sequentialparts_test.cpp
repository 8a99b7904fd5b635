// The clocked library parts and the push button in the circuit file: each kind with settings
// of its own is written, read and written again to the same text.
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "model/xmlwriter.h"

namespace {

TEST(SequentialParts, SettingsAndPortsAreStableOnSaveReadSave) {
    // Fills in just the four settings that the cases vary; whatever else the settings hold keeps
    // its default.
    const auto with = [](int width, bool falling, bool down, std::uint64_t maximum) {
        CLibrarySettings s;
        s.width = width;
        s.fallingEdge = falling;
        s.countDown = down;
        s.maximum = maximum;
        return s;
    };
    // Settings at their plain values are left out of the attribute: width 1, rising edge, counting
    // up and maximum 0 give no text. The port counts do not grow with the width, as the latch of
    // width 16 still has 4 inputs and 2 outputs.
    const struct {
        int kind;
        CLibrarySettings settings;
        const char* format;  // the attribute as written, "" for none
        std::size_t inputs, outputs;
    } cases[] = {
        {LIB_JK_FLIPFLOP, with(3, true, false, 0), "width=3,edge=falling", 5, 2},
        {LIB_T_FLIPFLOP, with(1, false, false, 0), "", 4, 2},
        {LIB_D_LATCH, with(16, false, false, 0), "width=16", 4, 2},
        {LIB_REGISTER, with(8, true, false, 0), "width=8,edge=falling", 4, 1},
        {LIB_COUNTER, with(4, false, true, 9), "width=4,down=1,max=9", 5, 2},
        {LIB_BUTTON, with(1, false, false, 0), "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FindLibraryKind(c.kind)->typeName);
        CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
        root.AddChild(new CLibraryDevice(&root, CComponentFrame(40, 60), "X", c.kind, c.settings));
        const std::string text = DocumentToXml(&root);
        const std::string type = std::string("type=\"") + FindLibraryKind(c.kind)->typeName + "\" ";
        // Type, format and position are searched as one run of text, so a case without a format
        // also proves that no empty attribute is written between the other two.
        EXPECT_NE(text.find(type +
                            (*c.format != '\0' ? std::string("format=\"") + c.format + "\" "
                                               : std::string()) +
                            "position"),
                  std::string::npos)
            << text;
        const CReadCircuitResult read = ReadCircuit(text);
        // Errors and child count are asserted first because front() needs a child to exist.
        ASSERT_EQ(read.errors, "");
        ASSERT_EQ(read.root->m_children.size(), 1u);
        const auto* back = KindCast<CLibraryDevice>(read.root->m_children.front());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetSettings(), c.settings);
        EXPECT_EQ(back->m_inputs.size(), c.inputs);
        EXPECT_EQ(back->m_outputs.size(), c.outputs);
        // Comparing the whole text also catches changes the checks above do not look at, such as a
        // shifted position.
        EXPECT_EQ(DocumentToXml(read.root.get()), text);
    }
}

}  // namespace
