// Going back in time shows the circuit exactly as a fresh simulation with the same clicks
// shows it at that time, and the simulation then goes on as if it had never been paused.
#include "timeline/simrewind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/simimage.h"
#include "document/tavexdoc.h"
#include "sim/simulator.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "tests/components/randomcircuit.h"
#include "timeline/simulationclick.h"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// The state of every component and of the queue, without the step counter.
std::string State(CComponent* root, const CSimulator& sim) {
    const std::string dump = CCircuitDump::Dump(root, sim, 0);
    return dump.substr(dump.find(" time "));
}

// A circuit under simulation, clicked on its switches by a schedule: an opened example, or
// for "random N" the random circuit of seed N (with nested ICs); `compiled` runs it on a
// simulation image.
struct CExampleRun {
    explicit CExampleRun(const std::string& source, bool compiled = false) : doc(nullptr) {
        if (source.rfind("random ", 0) == 0) {
            owned = CRandomCircuit(static_cast<unsigned>(std::stoi(source.substr(7)))).Build();
        } else {
            EXPECT_TRUE(doc.OnOpenDocument(kExamples / source));
        }
        for (CComponent* child : Root()->m_children) {
            const auto* device = dynamic_cast<const CIoDevice*>(child);
            if (device != nullptr && device->m_nKind == DEVICE_SWITCH) {
                switches.push_back(child);
            }
        }
        if (compiled) {
            image = std::make_unique<CSimImage>(Root());
        }
        Root()->Simulate(&sim);
    }
    CComponent* Root() { return owned ? owned.get() : doc.GetRoot(); }

    CTavexDoc doc;
    std::unique_ptr<CComplexComponent> owned;
    CSimulator sim;
    std::vector<CComponent*> switches;
    std::unique_ptr<CSimImage> image;
};

// Which switch (if any) is clicked before each step.
std::vector<int> ClickSchedule(std::size_t switches, int steps, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> schedule(steps, -1);
    for (int& click : schedule) {
        if (switches > 0 && random() % 25 == 0) {
            click = static_cast<int>(random() % switches);
        }
    }
    return schedule;
}

void Click(CExampleRun& run, int click, CSimRewind* rewind) {
    if (click >= 0) {
        ClickWhileSimulating(run.switches[click], &run.sim);
        if (rewind != nullptr) {
            rewind->AfterClick(run.switches[click], run.sim);
        }
    }
}

void Advance(CExampleRun& run, CSimRewind* rewind) {
    run.sim.Advance();
    run.sim.Deliver();
    if (rewind != nullptr) {
        rewind->AfterStep(run.sim);
    }
}

void Step(CExampleRun& run, int click, CSimRewind* rewind) {
    Click(run, click, rewind);
    Advance(run, rewind);
}

// An example or random circuit, on the objects or on a simulation image.
class SimRewindExample : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
protected:
    const std::string& Source() const { return std::get<0>(GetParam()); }
    bool Compiled() const { return std::get<1>(GetParam()); }
};

TEST_P(SimRewindExample, ShowsEveryEarlierTimeExactlyAndGoesOnUnchanged) {
    constexpr int kSteps = 1200;
    CExampleRun live(Source(), Compiled());
    const std::vector<int> schedule = ClickSchedule(live.switches.size(), 2 * kSteps, 3);
    // Small checkpoint distances, so that going back crosses several checkpoints.
    CSimRewind rewind(CSimRewind::kDefaultBytes, 8);
    rewind.Start(live.Root(), live.sim);
    // A time ends with its deliveries and the clicks that follow them.
    std::map<int, std::string> atEndOf;
    for (int step = 0; step < kSteps; ++step) {
        Click(live, schedule[step], &rewind);
        atEndOf[live.sim.GetTime()] = State(live.Root(), live.sim);
        Advance(live, &rewind);
        atEndOf[live.sim.GetTime()] = State(live.Root(), live.sim);
    }
    const std::string present = State(live.Root(), live.sim);
    ASSERT_GT(rewind.GetCheckpointCount(), 1u) << "the run is long enough for checkpoints";

    std::mt19937 random(5);
    const int last = live.sim.GetTime();
    for (int i = 0; i < 12; ++i) {
        const int time = static_cast<int>(random() % last);  // before the present
        ASSERT_TRUE(rewind.ShowTime(live.sim, time));
        ASSERT_TRUE(rewind.IsInPast());
        const auto shown = atEndOf.upper_bound(time);
        if (shown != atEndOf.begin()) {
            EXPECT_EQ(State(live.Root(), live.sim), std::prev(shown)->second) << "time " << time;
        }
    }

    // What a fresh simulation of the same document with the same clicks shows at that time.
    const int middle = last / 2;
    ASSERT_TRUE(rewind.ShowTime(live.sim, middle));
    CExampleRun fresh(Source(), Compiled());
    for (int step = 0; step < kSteps; ++step) {
        Click(fresh, schedule[step], nullptr);
        if (fresh.sim.GetPendingCount() > 0 && fresh.sim.GetTime() >= middle) {
            break;  // the next step would leave the time
        }
        Advance(fresh, nullptr);
    }
    EXPECT_EQ(State(live.Root(), live.sim), State(fresh.Root(), fresh.sim));

    rewind.ReturnToPresent(live.sim);
    EXPECT_FALSE(rewind.IsInPast());
    EXPECT_EQ(State(live.Root(), live.sim), present);
    // Going on gives what a run that was never paused gives.
    for (int step = kSteps; step < 2 * kSteps; ++step) {
        Step(live, schedule[step], &rewind);
    }
    const std::string went = State(live.Root(), live.sim);
    const std::uint64_t delivered = live.sim.GetDeliveredCount();
    CExampleRun uninterrupted(Source(), Compiled());
    for (int step = 0; step < 2 * kSteps; ++step) {
        Step(uninterrupted, schedule[step], nullptr);
    }
    EXPECT_EQ(delivered, uninterrupted.sim.GetDeliveredCount());
    EXPECT_EQ(went, State(uninterrupted.Root(), uninterrupted.sim));
}

INSTANTIATE_TEST_SUITE_P(
    ShippedAndRandom, SimRewindExample,
    ::testing::Combine(::testing::Values("Addierer4Bit.tvx", "Blinker.tvx", "RSFlipflop.tvx",
                                         "Schieberegister.tvx", "RAM.tvx", "Siebensegment.tvx",
                                         "random 1", "random 3", "random 4", "random 7", "random 5",
                                         "random 6"),
                       ::testing::Bool()),
    [](const auto& info) {
        std::string name = std::get<0>(info.param);
        std::replace(name.begin(), name.end(), ' ', '_');
        return name.substr(0, name.find('.')) + (std::get<1>(info.param) ? "_OnImage" : "");
    });

// Another simulation in the same process, as "Schaltung testen" or a second window starts one
// beside the live run.
void RunPlainSimulator() {
    CExampleRun other("Blinker.tvx", true);
    for (int step = 0; step < 300; ++step) Step(other, -1, nullptr);
}

void RunTestTable() {
    std::ifstream file(kExamples / "Halbaddierer.tvt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    CTestTableReader reader(text);
    ASSERT_EQ(reader.GetErrors(), "");
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / "Halbaddierer.tvx"));
    CTestRunner runner(reader.GetTable(), doc.GetRoot());
    ASSERT_EQ(runner.GetErrors(), "");
    const std::vector<CRowResult> results = runner.RunAll();
    ASSERT_FALSE(results.empty());
    for (const CRowResult& result : results) EXPECT_TRUE(result.passed) << result.row;
}

// Each simulator draws its delays from its own generator: a second one, started and run in
// the middle of the live run and again while the live run shows the past, changes neither
// the events the live run delivers nor what going back shows.
TEST(SimRewind, AnotherSimulatorLeavesTheLiveRunAndItsPastAlone) {
    const std::vector<std::pair<const char*, std::function<void()>>> others = {
        {"plain simulator", RunPlainSimulator},
        {"test runner", RunTestTable},
    };
    constexpr int kSteps = 2000;
    for (const bool compiled : {true, false}) {
        // Delivered (time, component) pairs and the state at the end of every time.
        auto observe = [](CExampleRun& run, std::vector<std::pair<int, std::string>>& log) {
            run.sim.SetDeliveryObserver([&run, &log](const CSimTarget* target, int time) {
                const CSimTarget* component = run.image ? run.image->ComponentOf(target) : target;
                log.emplace_back(time, static_cast<const CComponent*>(component)->m_pFrame->id);
            });
        };
        CExampleRun undisturbed("Blinker.tvx", compiled);
        std::vector<std::pair<int, std::string>> expected;
        observe(undisturbed, expected);
        std::map<int, std::string> atEndOf;
        for (int step = 0; step < kSteps; ++step) {
            Step(undisturbed, -1, nullptr);
            atEndOf[undisturbed.sim.GetTime()] = State(undisturbed.Root(), undisturbed.sim);
        }
        for (const auto& [name, runOther] : others) {
            SCOPED_TRACE(std::string(name) + (compiled ? " beside an image" : " beside objects"));
            CExampleRun live("Blinker.tvx", compiled);
            std::vector<std::pair<int, std::string>> delivered;
            observe(live, delivered);
            CSimRewind rewind(CSimRewind::kDefaultBytes, 8);
            rewind.Start(live.Root(), live.sim);
            for (int step = 0; step < kSteps; ++step) {
                if (step == kSteps / 3)
                    runOther();
                Step(live, -1, &rewind);
            }
            EXPECT_EQ(delivered, expected);
            EXPECT_EQ(State(live.Root(), live.sim), atEndOf.rbegin()->second);
            ASSERT_GT(rewind.GetCheckpointCount(), 1u);

            for (const int time :
                 {live.sim.GetTime() / 5, live.sim.GetTime() / 2, live.sim.GetTime() * 4 / 5}) {
                ASSERT_TRUE(rewind.ShowTime(live.sim, time));
                runOther();
                const auto shown = atEndOf.upper_bound(time);
                ASSERT_NE(shown, atEndOf.begin());
                EXPECT_EQ(State(live.Root(), live.sim), std::prev(shown)->second)
                    << "time " << time;
            }
            rewind.ReturnToPresent(live.sim);
            EXPECT_EQ(State(live.Root(), live.sim), atEndOf.rbegin()->second);
        }
    }
}

TEST(SimRewind, ForgetsTheOldestCheckpointsWithinItsMemory) {
    CExampleRun run("Blinker.tvx");
    CSimRewind rewind(1, 1);  // room for no more than the newest checkpoint
    rewind.Start(run.Root(), run.sim);
    for (int step = 0; step < 3000; ++step) {
        Step(run, -1, &rewind);
    }
    EXPECT_EQ(rewind.GetCheckpointCount(), 1u);
    EXPECT_GT(rewind.GetEarliestTime(), 0) << "how far back one can go moves on";
    ASSERT_TRUE(rewind.ShowTime(run.sim, 0));
    EXPECT_EQ(rewind.GetShownTime(), rewind.GetEarliestTime());
}

}  // namespace
