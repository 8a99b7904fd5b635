// The view stops a runaway simulation at the event limit of the settings, says so once and
// leaves the document and its history as they were.
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

class SimulationBudgetTest : public ::testing::Test {
protected:
    SimulationBudgetTest() : doc(Configured()) {}

    CMemorySettingsStore* Configured() {
        store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY);
        store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 1000);
        return &store;
    }

    // A clock whose output wakes the level it sits on: every wake runs the clock again.
    CComponent* PlaceRunawayClock() {
        view.OnCommand(ID_INSERT_CLOCK);
        view.OnLButtonDown(0, {100, 100});
        view.OnLButtonUp(0, {100, 100});
        view.OnCommand(ID_INSERT_CLOCK);
        CComponent* clock = doc.GetCurrentLevel()->m_children.back();
        clock->m_outputs.at(0)->SetReceiver(doc.GetCurrentLevel());
        return clock;
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window{&doc};
    CTavexView view{&window};
};

TEST_F(SimulationBudgetTest, RunawayCircuitStopsWithOneMessageAndTheDocumentIntact) {
    view.OnInitialUpdate();
    PlaceRunawayClock();
    const std::size_t actions = doc.GetHistory()->GetActionCount();
    const std::size_t children = doc.GetCurrentLevel()->m_children.size();
    doc.SetModifiedFlag(false);
    view.OnCommand(ID_SIMULATE);
    ASSERT_NE(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetSimulator()->GetEventLimit(), 1000u);
    for (int i = 0; i < 10 && view.GetSimulator() != nullptr; ++i) view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_TRUE(window.timers.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("angehalten: mehr als 1000 Ereignisse"), std::string::npos);
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
    EXPECT_TRUE(doc.GetHistory()->CanUndo());
    EXPECT_EQ(doc.GetCurrentLevel()->m_children.size(), children);
    EXPECT_FALSE(doc.IsModified());
    // Further timer messages and mouse moves find no simulation and say nothing more.
    view.OnTimer(SIM_TIMER_ID);
    view.OnMouseMove(0, {5, 5});
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(SimulationBudgetTest, MouseMoveTickStopsARunawayToo) {
    view.OnInitialUpdate();
    PlaceRunawayClock();
    view.OnCommand(ID_SIMULATE);
    for (int i = 0; i < 400 && view.GetSimulator() != nullptr; ++i) view.OnMouseMove(0, {5, 5 + i});
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST(SimulationBudgetSetting, MissingOrZeroGivesTheSimulatorsDefault) {
    for (const bool zero : {false, true}) {
        CMemorySettingsStore store;
        if (zero) {
            store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY);
            store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 0);
        }
        CTavexDoc doc(&store);
        EXPECT_EQ(doc.GetEventLimit(), DEFAULT_EVENT_LIMIT) << zero;
    }
}

}  // namespace
