// The view's pacing: a timer message is 37 steps and a mouse move one, however long the
// stretches are in which nothing is due.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

// A slow clock on its own level, simulated by a view.
struct CSlowClock {
    CSlowClock() {
        view.OnInitialUpdate();
        view.OnCommand(ID_INSERT_CLOCK);
        view.OnLButtonDown(0, {100, 100});
        view.OnLButtonUp(0, {100, 100});
        view.OnCommand(ID_INSERT_CLOCK);
        clock = static_cast<CIoDevice*>(doc.GetCurrentLevel()->m_children.back());
        clock->m_nLowTime = 100;
        clock->m_nHighTime = 60;
        view.OnCommand(ID_SIMULATE);
    }
    std::tuple<int, int, int> State() const {
        return {view.GetSimulator()->GetTime(), clock->m_nState, window.fullRepaints};
    }

    CMemorySettingsStore store;
    CTavexDoc doc{&store};
    FakeViewWindow window{&doc};
    CTavexView view{&window};
    CIoDevice* clock = nullptr;
};

TEST(SimulationPace, TimerMessagesAndMouseMovesStepAsSingleStepsDo) {
    CSlowClock paced;
    CSlowClock stepped;
    std::vector<std::tuple<int, int, int>> seen, expected;
    int steps = 0;
    for (int message = 0; message < 40; ++message) {
        const bool move = message % 7 == 3;
        steps += move ? 1 : SIM_TICKS_PER_TIMER;
        if (move) {
            paced.view.OnMouseMove(0, {5, 5 + message});
        } else {
            paced.view.OnTimer(SIM_TIMER_ID);
        }
        // The oracle: the same steps one by one, repainted when one of them delivered.
        bool delivered = false;
        for (int i = 0; i < (move ? 1 : SIM_TICKS_PER_TIMER); ++i) {
            stepped.view.GetSimulator()->Advance();
            delivered = stepped.view.GetSimulator()->Deliver() || delivered;
        }
        if (delivered && !move)
            ++stepped.window.fullRepaints;
        seen.push_back(paced.State());
        expected.push_back(stepped.State());
    }
    EXPECT_EQ(seen, expected);
    // The clock keeps the queue busy, so time moved with every step.
    EXPECT_EQ(std::get<0>(seen.back()), steps);
}

}  // namespace
