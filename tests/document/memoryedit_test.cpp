/*
 * Replaces a ROM's memory words through a recorded edit and follows them through undo, redo and
 * undo again, while a listener collects the change codes sent out.
 */
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "document/circuitchange.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "settings/memorysettingsstore.h"

namespace {

using Words = std::vector<std::uint64_t>;

struct CContentsListener : CChangeListener {
    void AfterChange(unsigned what) override { heard.push_back(what); }
    std::vector<unsigned> heard;
};

TEST(MemoryEdit, ANewContentIsOneUndoStepOfItsOwn) {
    CMemorySettingsStore store;
    CTavexDoc doc(&store);
    doc.OnNewDocument();
    doc.Record(CEditAction::InsertLibrary(LIB_ROM, {20, 20}));
    auto* rom = KindCast<CLibraryDevice>(doc.GetCurrentLevel()->m_children.back());
    ASSERT_NE(rom, nullptr);
    // Written past the history, so undo must restore these words and not those the ROM was
    // inserted with.
    rom->m_state.memory = {1, 2, 3};
    CContentsListener listener;
    // Subscribed after the insert, so four entries are exactly edit, undo, redo and undo.
    doc.Subscribe(&listener);
    doc.Record(CEditAction::SetMemory(rom, {9, 8}));
    EXPECT_EQ(rom->m_state.memory, (Words{9, 8}));
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_EQ(rom->m_state.memory, (Words{1, 2, 3}));
    doc.Redo();
    EXPECT_EQ(rom->m_state.memory, (Words{9, 8}));
    doc.Undo();
    EXPECT_EQ(rom->m_state.memory, (Words{1, 2, 3}));
    EXPECT_EQ(doc.GetCurrentLevel()->m_children.size(), 1u) << "the insert stays";
    // The edit and its undo touch the contents alone (a redo tells of more, to be safe).
    ASSERT_EQ(listener.heard.size(), 4u);
    EXPECT_EQ(listener.heard[0], CHANGE_CONTENTS);
    EXPECT_EQ(listener.heard[1], CHANGE_CONTENTS);
    // The listener is declared after the document and dies first, so it is taken off while both
    // exist.
    doc.Unsubscribe(&listener);
}

}  // namespace
