// The view stops a runaway simulation at the event limit of the settings, says so once and
// leaves the document and its history as they were.
#include <gtest/gtest.h>

#include <new>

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

// A setting far beyond the memory (the largest 4-byte value) is held to what the memory holds,
// and the message says so when the runaway stops there.
TEST_F(SimulationBudgetTest, ARaisedLimitIsHeldToTheMemoryAndTheMessageSaysSo) {
    store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 4294967295u);
    CTavexDoc raised(&store);
    FakeViewWindow raisedWindow{&raised};
    CTavexView raisedView{&raisedWindow};
    raisedView.OnInitialUpdate();
    raisedView.OnCommand(ID_INSERT_CLOCK);
    raisedView.OnLButtonDown(0, {100, 100});
    raisedView.OnLButtonUp(0, {100, 100});
    raisedView.OnCommand(ID_INSERT_CLOCK);
    raised.GetCurrentLevel()->m_children.back()->m_outputs.at(0)->SetReceiver(
        raised.GetCurrentLevel());
    // One MiB free: room for 8192 pending events.
    raisedView.GetPacer().SetAvailableMemory(std::size_t{1} << 20);
    raisedView.OnCommand(ID_SIMULATE);
    ASSERT_NE(raisedView.GetSimulator(), nullptr);
    EXPECT_EQ(raisedView.GetSimulator()->GetEventLimit(), 8192u);
    for (int i = 0; i < 100 && raisedView.GetSimulator() != nullptr; ++i)
        raisedView.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(raisedView.GetSimulator(), nullptr);
    ASSERT_EQ(raisedWindow.messages.size(), 1u);
    EXPECT_NE(raisedWindow.messages[0].find("mehr als 8192 Ereignisse stehen aus. Die "
                                            "Ereignisgrenze 4294967295 der Einstellungen wurde "
                                            "auf 8192 gesenkt"),
              std::string::npos)
        << raisedWindow.messages[0];
}

// A component whose evaluation finds no memory: the simulation stops with its message, the
// editor and the document go on.
class CMemoryHungry : public CComponent {
public:
    explicit CMemoryHungry(CComponent* parent) : CComponent(parent, CComponentFrame(), "#99") {}
    void Simulate(CSimulator*) override { throw std::bad_alloc(); }
};

TEST_F(SimulationBudgetTest, MemoryRunningOutStopsTheSimulationNotTheEditor) {
    view.OnInitialUpdate();
    CComplexComponent* level = doc.GetCurrentLevel();
    level->m_children.push_back(new CMemoryHungry(level));
    view.GetPacer().SetImageUsed(false);
    doc.SetModifiedFlag(true);
    view.OnCommand(ID_SIMULATE);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetMode(), 0u);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("angehalten: Der Arbeitsspeicher reicht nicht."),
              std::string::npos)
        << window.messages[0];
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(level->m_children.size(), 1u);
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
