// Placing and setting up the parts for buses in the editor.
#include <gtest/gtest.h>

#include "components/constant.h"
#include "components/iodevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/fakeviewwindow.h"
#include "tests/editor/viewfixture.h"

namespace {

class BusPartsTest : public ViewFixture<> {
protected:
    // A double click reaches the view as four messages: a full single click first, then the double
    // click message in place of the second press, and its own release.
    void DoubleClick(CPoint p) {
        view.OnLButtonDown(0, p);
        view.OnLButtonUp(0, p);
        view.OnLButtonDblClk(0, p);
        view.OnLButtonUp(0, p);
    }
};

TEST_F(BusPartsTest, EachToolPlacesItsPartAndUndoTakesItAway) {
    struct Case {
        unsigned tool;
        ComponentKind kind;
    };
    for (const Case& c : {Case{ID_INSERT_SPLITTER, ComponentKind::SPLITTER},
                          Case{ID_INSERT_TUNNEL, ComponentKind::TUNNEL},
                          Case{ID_INSERT_CONSTANT, ComponentKind::CONSTANT}}) {
        CComponent* part = Place(c.tool, {100, 100});
        EXPECT_EQ(part->GetKind(), c.kind);
        EXPECT_EQ(part->GetCommandId(), c.tool);
        // Undo empties the level again, so the next tool can place its part at the same point.
        view.OnCommand(ID_UNDO);
        EXPECT_TRUE(Children().empty());
    }
}

TEST_F(BusPartsTest, TheDialogsChangesRebuildTheLinks) {
    // A constant right at a tunnel: after the dialog widens the constant, the tunnel is 8 bits.
    auto* constant = static_cast<CIoDevice*>(Place(ID_INSERT_CONSTANT, {100, 100}));
    const CPoint out = constant->m_outputs[0]->GetConnectionPoint();
    // A tunnel's input lies ten to the left of its position and ten below, so this offset puts the
    // input exactly on the constant's output.
    auto* tunnel = static_cast<CTunnel*>(Place(ID_INSERT_TUNNEL, {out.x + 10, out.y - 10}));
    ASSERT_EQ(tunnel->m_inputs[0]->m_pLink, constant->m_outputs[0]);
    // Takes the place of the user's entry in the dialog. It changes the constant alone; the
    // tunnel's width can only follow from the rebuild afterwards.
    window.onBusPartDialog = [](CComponent* part) {
        SetConstant(static_cast<CIoDevice*>(part), 8, 0x1F);
    };
    DoubleClick({105, 105});
    EXPECT_EQ(window.dialogs.back(), "buspart");
    EXPECT_EQ(tunnel->GetBusWidth(), 8);
    // Both ports are read afresh here, so the link has to lead to the output the constant has
    // after the change.
    EXPECT_EQ(tunnel->m_inputs[0]->m_pLink, constant->m_outputs[0]);
}

}  // namespace
