// The editor with parts of the library: placing one, its dialog as one undo step, turning it.
#include <gtest/gtest.h>

#include "components/librarydevice.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "editor/toolset.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "tests/editor/viewfixture.h"

namespace {

constexpr unsigned kInsertFlipFlop = ID_INSERT_LIBRARY_FIRST + LIB_D_FLIPFLOP;

class LibraryView : public ViewFixture<> {
protected:
    CLibraryDevice* PlaceFlipFlop(CPoint at) {
        return KindCast<CLibraryDevice>(Place(kInsertFlipFlop, at));
    }
    // A wire from Q of the flip-flop to the right, and a LED at its end.
    CComponent* LedOnQ(CLibraryDevice* ff) {
        const CPoint q = ff->m_outputs[0]->GetConnectionPoint();
        CComponent* led = Place(ID_INSERT_LED, {q.x + 60, q.y - 5});
        const CPoint in = led->m_inputs[0]->GetConnectionPoint();
        view.OnCommand(ID_TOOL_WIRE);
        Drag(q, {in.x, q.y});
        if (in.y != q.y)
            Drag({in.x, q.y}, in);
        view.OnCommand(ID_TOOL_WIRE);
        return led;
    }
    // The LED's input is driven by the flip-flop, through the wire.
    static bool DrivenBy(const CComponent* led, const CLibraryDevice* ff) {
        const COutputPort* link = led->m_inputs[0]->m_pLink;
        if (link == nullptr || link->m_pOwner->m_inputs.empty())
            return false;
        const COutputPort* source = link->m_pOwner->m_inputs[0]->m_pLink;
        return source != nullptr && source->m_pOwner == ff;
    }
    std::string Text() { return DocumentToXml(doc.GetRoot()); }
};

TEST_F(LibraryView, TheInsertToolShowsAPreviewAndPlacesTheKind) {
    view.OnCommand(kInsertFlipFlop);
    bool enabled = false, checked = false;
    ASSERT_TRUE(view.OnUpdateCommand(kInsertFlipFlop, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    view.OnMouseMove(0, {104, 106});
    const CComponent* preview = view.GetTools().place.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(KindCast<CLibraryDevice>(preview), nullptr);
    EXPECT_EQ(preview->GetPosition(), (CPoint{100, 110}));
    EXPECT_TRUE(Children().empty());
    Click({104, 106});
    ASSERT_EQ(Children().size(), 1u);
    const auto* ff = KindCast<CLibraryDevice>(Children()[0]);
    ASSERT_NE(ff, nullptr);
    EXPECT_EQ(ff->m_nKind, LIB_D_FLIPFLOP);
    EXPECT_EQ(ff->GetPosition(), (CPoint{100, 110}));
    EXPECT_EQ(ff->GetCommandId(), kInsertFlipFlop);
    doc.Undo();
    EXPECT_TRUE(Children().empty());
}

// The dialog's new settings are one step: ports made afresh and linked again, and undo and
// redo give back the ports, the links and the file text of either side.
TEST_F(LibraryView, NewSettingsAreOneUndoStepThatRestoresPortsLinksAndText) {
    CLibraryDevice* ff = PlaceFlipFlop({100, 100});
    CComponent* led = LedOnQ(ff);
    ASSERT_TRUE(DrivenBy(led, ff));
    const std::string before = Text();
    const auto steps = doc.GetHistory()->GetActionCount();

    CLibraryPartSettings answer;
    answer.kind = LIB_D_FLIPFLOP;
    answer.settings.fallingEdge = true;
    answer.settings.width = 1;
    window.libraryAnswer = answer;
    const CPoint body = ff->GetPosition();
    view.OnLButtonDblClk(0, {body.x + 10, body.y + 10});
    ASSERT_EQ(window.libraryShown.size(), 1u);
    EXPECT_EQ(window.libraryShown[0].kind, LIB_D_FLIPFLOP);
    EXPECT_EQ(window.libraryShown[0].settings, CLibrarySettings{});
    EXPECT_TRUE(ff->GetSettings().fallingEdge);
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), steps + 1);
    EXPECT_TRUE(DrivenBy(led, ff)) << "the new Q sits where the old one did";
    const std::string after = Text();
    EXPECT_NE(after.find("format=\"edge=falling\""), std::string::npos) << after;

    doc.Undo();
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(ff->GetSettings().fallingEdge);
    EXPECT_EQ(ff->m_inputs.size(), 4u);
    EXPECT_TRUE(DrivenBy(led, ff));
    doc.Redo();
    EXPECT_EQ(Text(), after);
    EXPECT_TRUE(DrivenBy(led, ff));
}

TEST_F(LibraryView, AWiderPartGetsWidePortsAndUndoGivesTheOneBitPortsBack) {
    CLibraryDevice* ff = PlaceFlipFlop({100, 100});
    CLibraryPartSettings answer;
    answer.kind = LIB_D_FLIPFLOP;
    answer.settings.width = 99;  // clamped, as the dialog's range would
    window.libraryAnswer = answer;
    view.OnLButtonDblClk(0, {110, 110});
    EXPECT_EQ(ff->GetSettings().width, 64);
    EXPECT_EQ(ff->m_inputs[0]->m_nWidth, 64);
    EXPECT_EQ(ff->m_outputs[1]->m_nWidth, 64);
    doc.Undo();
    EXPECT_EQ(ff->m_inputs[0]->m_nWidth, 1);
    EXPECT_EQ(ff->m_outputs[0]->m_nWidth, 1);
}

TEST_F(LibraryView, TheNameIsItsOwnStepAndCancelOrNoChangeRecordsNothing) {
    CLibraryDevice* ff = PlaceFlipFlop({100, 100});
    const auto steps = doc.GetHistory()->GetActionCount();
    view.OnLButtonDblClk(0, {110, 110});  // cancelled
    window.libraryAnswer = window.libraryShown.back();
    view.OnLButtonDblClk(0, {110, 110});  // OK without a change
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), steps);

    CLibraryPartSettings named = window.libraryShown.back();
    named.name = "Takt1";
    window.libraryAnswer = named;
    view.OnLButtonDblClk(0, {110, 110});
    EXPECT_EQ(ff->GetName(), "Takt1");
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), steps + 1);
    EXPECT_NE(Text().find("Takt1"), std::string::npos) << "the name is kept in the file";
    doc.Undo();
    EXPECT_EQ(ff->GetName(), window.libraryShown.front().name);
}

TEST_F(LibraryView, TheRotateToolTurnsThePartWithItsPorts) {
    CLibraryDevice* ff = PlaceFlipFlop({100, 100});
    const CSize upright{ff->m_pFrame->width, ff->m_pFrame->height};
    view.OnCommand(ID_TOOL_ROTATE);
    Click({110, 110});
    view.OnCommand(ID_TOOL_ROTATE);
    EXPECT_EQ(ff->m_pFrame->rotation, 1);
    EXPECT_EQ((CSize{ff->m_pFrame->width, ff->m_pFrame->height}), (CSize{upright.cy, upright.cx}));
    EXPECT_EQ(ff->m_inputs[0]->m_pLocation->side, SIDE_TOP) << "D turns from the left to the top";
    EXPECT_EQ(ff->m_outputs[0]->m_pLocation->side, SIDE_BOTTOM);
    // New settings keep the turn.
    CLibraryPartSettings answer{LIB_D_FLIPFLOP, "", {}};
    answer.settings.width = 4;
    window.libraryAnswer = answer;
    const CPoint body = ff->GetPosition();
    view.OnLButtonDblClk(0, {body.x + 10, body.y + 10});
    ASSERT_EQ(ff->GetSettings().width, 4);
    EXPECT_EQ(ff->m_inputs[0]->m_pLocation->side, SIDE_TOP);
    // Turning is no step of its own: undo gives the old ports back, still turned.
    doc.Undo();
    EXPECT_EQ(ff->GetSettings().width, 1);
    EXPECT_EQ(ff->m_pFrame->rotation, 1);
    EXPECT_EQ(ff->m_inputs[0]->m_pLocation->side, SIDE_TOP);
}

// Whatever the new size made of a memory's words, undo gives back the words it had, and redo
// the words it had under the new settings.
TEST_F(LibraryView, UndoAndRedoGiveBackTheWordsOfEitherSide) {
    CLibraryDevice* part = PlaceFlipFlop({100, 100});
    part->m_state.memory = {1, 2, 3};
    CLibrarySettings wide;
    wide.width = 4;
    doc.Record(CEditAction::SetLibrary(part, wide));
    part->m_state.memory = {7};  // as a smaller memory keeps what it can hold
    doc.Undo();
    EXPECT_EQ(part->GetSettings().width, 1);
    EXPECT_EQ(part->m_state.memory, (std::vector<std::uint64_t>{1, 2, 3}));
    doc.Redo();
    EXPECT_EQ(part->GetSettings().width, 4);
    EXPECT_EQ(part->m_state.memory, (std::vector<std::uint64_t>{7}));
}

}  // namespace
