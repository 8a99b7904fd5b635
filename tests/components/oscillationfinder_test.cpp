// Where a runaway circuit runs away: the parts that keep changing, in order around their loop.
#include "components/oscillationfinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "components/simimage.h"
#include "model/component.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

// The ASSERT macros need a function that returns void, so failures are only recorded here and the
// returned root may be null. The move is spelled out because a member of a local is not moved
// implicitly and a unique_ptr cannot be copied.
std::unique_ptr<CComplexComponent> ReadFixture(const std::string& name) {
    CReadCircuitResult read;
    const std::filesystem::path path =
        std::filesystem::path(QUARN_SOURCE_DIR) / "tests" / "fixtures" / name;
    EXPECT_TRUE(ReadCircuitFile(path.string(), read)) << path;
    EXPECT_EQ(read.errors, "");
    return std::move(read.root);
}

// Activate changes the part's state, and the Simulate after it is what passes the change on to the
// simulator. A failed ASSERT leaves only this helper; the calling test carries on.
void Click(CComponent* root, const char* id, CSimulator& sim) {
    CComponent* target = CCircuitDump::FindById(root, id);
    ASSERT_NE(target, nullptr);
    target->Activate();
    target->Simulate(&sim);
}

// One step moves the time on and then delivers what is due, in this order.
void Steps(CSimulator& sim, int steps) {
    for (int k = 0; k < steps; ++k) {
        sim.Advance();
        sim.Deliver();
    }
}

}  // namespace

TEST(OscillationFinder, NamesTheLoopOfARunningCircuitInSignalOrderWithoutItsWires) {
    struct Case {
        const char* name;
        const char* fixture;
        const char* click;  // the switch that sets it off, at step 10
        // Steps after the first ten and the click, if there is one; the latch is therefore
        // examined after 55 steps.
        int steps;
        bool image;
        const char* expected;
    };
    // The latch's two gates switch together until the random gate delays part them, so it is
    // watched while it still swings.
    const Case cases[] = {
        {"ring of three inverting gates", "ring3.tvx", "#0", 400, false,
         "Schwingt: Und-Gatter 2 → Nicht-Gatter 7 → Nicht-Gatter 10 → Und-Gatter 2"},
        {"the same ring on a simulation image", "ring3.tvx", "#0", 400, true,
         "Schwingt: Und-Gatter 2 → Nicht-Gatter 7 → Nicht-Gatter 10 → Und-Gatter 2"},
        {"latch of two gates whose inputs are switched together", "latch.tvx", nullptr, 45, false,
         "Schwingt: Oder-Gatter 2 → Oder-Gatter 7 → Oder-Gatter 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CComplexComponent> root = ReadFixture(c.fixture);
        // Declared before the simulator and the finder, so it is destroyed after them; the
        // finder's callback refers to this variable and must not outlive it.
        std::unique_ptr<CSimImage> image;
        CSimulator sim;
        COscillationFinder finder;
        if (c.image) {
            image = std::make_unique<CSimImage>(root.get());
            // On an image the finder is given a way to reach it, and the image is started in place
            // of the component tree. The expected text is the same as without an image.
            finder.Attach(sim, [&image] { return image.get(); });
            image->Simulate(&sim);
        } else {
            finder.Attach(sim);
            root->Simulate(&sim);
        }
        Steps(sim, 10);
        if (c.click != nullptr) {
            Click(root.get(), c.click, sim);
        }
        Steps(sim, c.steps);
        // Pending events show that the circuit is still running; in a settled one there would be
        // no current loop to judge.
        ASSERT_GT(sim.GetPendingCount(), 0u);
        const COscillationFinder::CLoop loop = finder.Find();
        EXPECT_TRUE(loop.closed);
        EXPECT_TRUE(loop.toggling);
        // The description ends with the part it began with, which shows the loop as closed.
        EXPECT_EQ(COscillationFinder::Describe(loop), c.expected);
    }
}

TEST(OscillationFinder, AClockLinkedToTheRootLoopsThroughTheRootUntilTheLimitStopsIt) {
    std::unique_ptr<CComplexComponent> root = ReadFixture("clock.tvx");
    CComponent* clock = CCircuitDump::FindById(root.get(), "#0");
    ASSERT_NE(clock, nullptr);
    // The reader refuses such a link, so it is made here: every tick of the clock wakes the
    // root, which runs the clock again.
    clock->m_outputs.front()->SetReceiver(root.get());
    CSimulator sim;
    // A low limit makes the runaway stop soon. The bound of 10000 steps in the loop below ends the
    // test even if the limit is never reached.
    sim.SetEventLimit(5000);
    COscillationFinder finder;
    root->Simulate(&sim);
    for (int k = 0; k < 10000 && !sim.IsOverBudget(); ++k) {
        // Called before each step, since the finder is never attached by hand here: it has to
        // attach itself while there are still deliveries left to watch before the limit.
        finder.WatchNearLimit(sim);
        Steps(sim, 1);
    }
    ASSERT_TRUE(sim.IsOverBudget());
    ASSERT_TRUE(finder.IsAttached());
    const COscillationFinder::CLoop loop = finder.Find();
    // The root takes part in this loop as a receiver, so it is listed between the two mentions of
    // the clock.
    EXPECT_EQ(COscillationFinder::Describe(loop), "Schwingt: " + COscillationFinder::NameOf(clock) +
                                                      " → Schaltung → " +
                                                      COscillationFinder::NameOf(clock));
}

TEST(OscillationFinder, SeesOnlyWhatWasDeliveredSinceItWasClearedAndWhileAttached) {
    std::unique_ptr<CComplexComponent> root = ReadFixture("ring3.tvx");
    CSimulator sim;
    COscillationFinder finder;
    finder.Attach(sim);
    root->Simulate(&sim);
    // Long enough for the start-up changes to die down, as the pending count confirms. Clearing
    // then removes what was seen of them, so the 100 quiet steps must leave nothing to find.
    Steps(sim, 200);
    ASSERT_EQ(sim.GetPendingCount(), 0u);
    finder.Clear();
    Steps(sim, 100);
    EXPECT_TRUE(finder.Find().Empty());
    EXPECT_EQ(COscillationFinder::Describe(finder.Find()), "");

    // The click sets the ring going while the finder is still attached, so this time there is a
    // loop.
    Click(root.get(), "#0", sim);
    Steps(sim, 300);
    EXPECT_FALSE(finder.Find().Empty());
    finder.Clear();
    EXPECT_TRUE(finder.Find().Empty());
    // After detaching, the steps that follow must leave the cleared finder empty.
    finder.Detach(sim);
    Steps(sim, 300);
    EXPECT_TRUE(finder.Find().Empty());
}

TEST(OscillationFinder, NamesAPartByItsNameElseByKindAndIdElseByKindAndPlace) {
    std::unique_ptr<CComplexComponent> root = ReadFixture("ring3.tvx");
    CComponent* gate = CCircuitDump::FindById(root.get(), "#7");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(COscillationFinder::NameOf(root.get()), "Schaltung");
    // This part has a name of its own, so its kind and id are not used.
    EXPECT_EQ(COscillationFinder::NameOf(CCircuitDump::FindById(root.get(), "#0")), "S");
    EXPECT_EQ(COscillationFinder::NameOf(gate), "Nicht-Gatter 7");
    // Without an id the name falls back to the place, taken from the frame's position.
    gate->m_pFrame->id = "";
    EXPECT_EQ(COscillationFinder::NameOf(gate), "Nicht-Gatter bei 150,100");
}

TEST(OscillationFinder, HistoryGivesAPartsLevelChangesOverTheWatchedStretch) {
    std::unique_ptr<CComplexComponent> root = ReadFixture("ring3.tvx");
    CSimulator sim;
    COscillationFinder finder;
    root->Simulate(&sim);
    Steps(sim, 100);
    Click(root.get(), "#0", sim);
    // Attached only after 100 steps and the click, so the history has to start from the level at
    // that moment and not from the start of the simulation.
    finder.Attach(sim);
    CComponent* gate = CCircuitDump::FindById(root.get(), "#7");
    // The gate's level after each step, to compare with what the finder rebuilt.
    std::vector<std::pair<int, int>> levels;
    for (int k = 0; k < 300; ++k) {
        Steps(sim, 1);
        levels.emplace_back(sim.GetTime(), gate->m_outputs[0]->GetLevel());
    }
    const std::vector<COscillationFinder::CChange> history = finder.History(gate);
    ASSERT_GE(history.size(), 4u);
    // The first entry is the starting level at the first watched time; the later ones are changes.
    EXPECT_EQ(history.front().time, finder.GetFirstTime());
    for (const auto& [time, level] : levels) {
        // The history says nothing about times before its first entry.
        if (time < history.front().time) {
            continue;
        }
        // Replays the history: the last entry at or before the wanted time gives the level, which
        // relies on entries in time order. With entries 1 at time 10 and 0 at time 14, time 12
        // shows 1 and time 14 already shows 0.
        int shown = history.front().level;
        for (const COscillationFinder::CChange& change : history) {
            if (change.time <= time) {
                shown = change.level;
            }
        }
        EXPECT_EQ(shown, level) << "at " << time;
    }
}
