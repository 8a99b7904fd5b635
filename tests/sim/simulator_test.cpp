#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "linearqueue.h"
#include "model/component.h"

namespace {

// Logs every wake-up as (its number, the time) and runs an optional action.
class CProbe : public CComponent {
public:
    CProbe(int number, std::vector<std::pair<int, int>>* log)
        : CComponent(nullptr, CComponentFrame(), "X"), m_number(number), m_log(log) {}
    void Simulate(CSimulator* sim) override {
        m_log->push_back({m_number, sim ? sim->m_nTime : -1});
        if (m_action)
            m_action(sim);
    }
    int m_number;
    std::vector<std::pair<int, int>>* m_log;
    std::function<void(CSimulator*)> m_action;
};

class SimulatorTest : public ::testing::Test {
protected:
    CProbe a{0, &log}, b{1, &log}, c{2, &log};
    std::vector<std::pair<int, int>> log;
    CSimulator sim;

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            sim.Advance();
            sim.Deliver();
        }
    }
};

TEST_F(SimulatorTest, EmptyQueueKeepsTimeStanding) {
    for (int i = 0; i < 5; ++i) sim.Advance();
    EXPECT_EQ(sim.GetTime(), 0);
    EXPECT_FALSE(sim.Deliver());
}

TEST_F(SimulatorTest, EventFallsDueInTheStepWhereTheClockReachesItsTime) {
    sim.Post({&a, 3});
    EXPECT_FALSE(sim.Deliver());
    Step(2);
    EXPECT_TRUE(log.empty());
    sim.Advance();
    EXPECT_TRUE(sim.Deliver());
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(sim.GetPendingCount(), 0u);
    EXPECT_FALSE(sim.Deliver());
    sim.Advance();
    EXPECT_EQ(sim.GetTime(), 3);
}

TEST_F(SimulatorTest, EqualTimesGoInSchedulingOrderAcrossNearAndFarTimes) {
    // 3000 lies beyond the near window at time 0 but inside it at time 2500.
    sim.Post({&b, 3000});
    sim.Post({&a, 2});
    sim.Post({&c, 2});
    sim.Post({&a, 3000});
    Step(2500);
    sim.Post({&c, 3000});
    Step(500);
    EXPECT_EQ(log,
              (std::vector<std::pair<int, int>>{{0, 2}, {2, 2}, {1, 3000}, {0, 3000}, {2, 3000}}));
}

TEST_F(SimulatorTest, WokenComponentsScheduleLaterEvents) {
    a.m_action = [this](CSimulator* s) {
        if (s->m_nTime < 30)
            s->Post({&b, s->m_nTime + 10});
    };
    b.m_action = [this](CSimulator* s) { s->Post({&a, s->m_nTime + 1}); };
    sim.Post({&a, 0});
    sim.Deliver();
    Step(100);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{
                       {0, 0}, {1, 10}, {0, 11}, {1, 21}, {0, 22}, {1, 32}, {0, 33}}));
    EXPECT_EQ(sim.GetTime(), 33);
}

TEST_F(SimulatorTest, PastEventIsNeverDeliveredButKeepsTheClockMoving) {
    Step();
    sim.Post({&a, 5});
    Step(5);
    sim.Post({&b, 2});
    Step(10);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{0, 5}}));
    EXPECT_EQ(sim.GetPendingCount(), 1u);
    EXPECT_EQ(sim.GetTime(), 15);
}

TEST_F(SimulatorTest, EventLeftDueWhenTheClockMovesOnIsNeverDelivered) {
    sim.Post({&a, 1});
    sim.Post({&b, 4});
    sim.Advance();
    sim.Advance();  // time 1 passed without a Deliver
    Step(2);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(sim.GetPendingCount(), 1u);
}

TEST_F(SimulatorTest, EventForNowPostedDuringDeliverRunsAtOnceUnlessPostedByTheLastEvent) {
    a.m_action = [this](CSimulator* s) { s->Post({&c, s->m_nTime}); };
    sim.Post({&a, 1});
    sim.Post({&b, 1});
    Step();
    // a was not last: the walk reaches c at the tail.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));

    log.clear();
    sim.Post({&b, 2});
    sim.Post({&a, 2});
    Step();
    // a was the last event: its walk ends, c stays for a later Deliver at the same time.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 2}, {0, 2}}));
    EXPECT_EQ(sim.GetPendingCount(), 1u);
    EXPECT_TRUE(sim.Deliver());
    EXPECT_EQ(log.back(), (std::pair<int, int>{2, 2}));
}

TEST_F(SimulatorTest, LastEventOfItsTimeIsNotLastWhileALaterScheduledOneWaits) {
    a.m_action = [this](CSimulator* s) { s->Post({&c, s->m_nTime}); };
    sim.Post({&a, 1});
    sim.Post({&b, 5});  // scheduled after a, due later: the walk goes on past a
    Step();
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}}));
}

TEST_F(SimulatorTest, DiscardKeepsTheOrderOfTheRest) {
    sim.Post({&a, 1});
    sim.Post({&b, 1});
    sim.Post({&c, 1});
    sim.Post({&b, 2000});
    sim.Post({&a, 2000});
    sim.Post({&c, 2000});
    sim.DiscardEvents([this](const CSimTarget* t) { return t == &b; });
    EXPECT_EQ(sim.GetPendingCount(), 4u);
    Step(2000);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {0, 2000}, {2, 2000}}));
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

TEST_F(SimulatorTest, RetargetKeepsEveryEventsPlaceTimeAndCounters) {
    sim.Post({&a, 0});  // left among the past events by the Advance below
    sim.Post({&a, 1});
    sim.Post({&b, 1});
    sim.Post({&a, 1});
    sim.Post({&b, 2000});  // beyond the wheel
    sim.Post({&a, 2000});
    sim.Advance();
    sim.RetargetEvents([this](CSimTarget* t) { return t == &a ? &c : t; });
    EXPECT_EQ(sim.GetPendingCount(), 6u);
    sim.Deliver();
    Step(1999);
    EXPECT_EQ(log,
              (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}, {2, 1}, {1, 2000}, {2, 2000}}));
    EXPECT_EQ(sim.GetDeliveredCount(), 5u);
    EXPECT_EQ(sim.GetPendingCount(), 1u) << "the past event stays pending";
}

TEST_F(SimulatorTest, PendingCountFollowsPostsAndDeliveries) {
    for (int i = 0; i < 10000; ++i) sim.Post({&a, 1 + i % 7});
    EXPECT_EQ(sim.GetPendingCount(), 10000u);
    Step(3);
    EXPECT_EQ(sim.GetPendingCount(), 10000u - 3 * 1429);
    EXPECT_EQ(sim.GetDeliveredCount(), 3u * 1429);
    EXPECT_LT(sim.GetQueueBytes(), 32u * 10000 + 64 * 1024);
}

// Each probe's next wake-up depends only on its number and the time (now, soon, after an idle
// span, beyond the wheel, or none), so a simulation put back to a saved state must go on as it
// went on from there, idle spans crossed by Run included.
TEST(SimulatorLifecycle, ARestoredStateGoesOnAsTheSavedOneWent) {
    std::vector<std::pair<int, int>> log;
    std::vector<std::unique_ptr<CProbe>> probes;
    CSimulator sim;
    for (int i = 0; i < 40; ++i) {
        probes.push_back(std::make_unique<CProbe>(i, &log));
        CProbe* p = probes.back().get();
        p->m_action = [p](CSimulator* s) {
            const unsigned h = (static_cast<unsigned>(p->m_number) * 2654435761u +
                                static_cast<unsigned>(s->m_nTime) * 40503u) >>
                               20;
            const int delays[] = {0, 1500 + static_cast<int>(h % 700),
                                  300 + static_cast<int>(h % 400)};
            if (h % 64 != 5)
                s->Post(
                    {p, s->m_nTime + (h % 10 < 3 ? delays[h % 10] : 1 + static_cast<int>(h % 9))});
        };
        sim.Post({p, i * 37});
    }
    sim.Run(2000);
    sim.DiscardEvents([&](const CSimTarget* t) { return t == probes[3].get(); });
    sim.Run(300);
    const auto saved = sim.SaveState();
    const auto goOn = [&] {
        log.clear();
        sim.Run(10000);
        return std::make_tuple(log, sim.GetTime(), sim.GetPendingCount(), sim.GetDeliveredCount());
    };
    const auto first = goOn();
    ASSERT_FALSE(std::get<0>(first).empty());
    sim.RestoreState(*saved);
    EXPECT_EQ(goOn(), first);
}

TEST(SimulatorLifecycle, EachSimulatorDrawsItsOwnSequenceFromSeedOne) {
    CSimulator first;
    const int r1 = first.NextRandom();
    {
        CSimulator other;
        other.SeedRandom(99);
        other.NextRandom();
    }
    CSimulator reference;
    reference.NextRandom();
    EXPECT_EQ(first.NextRandom(), reference.NextRandom())
        << "creating, reseeding and drawing from another simulator leaves this one's sequence";
    CSimulator fresh;
    EXPECT_EQ(fresh.NextRandom(), r1) << "a new simulator starts from seed 1";
}

TEST(SimulatorLifecycle, DestroyingWithPendingEventsFreesThem) {
    std::vector<std::pair<int, int>> log;
    CProbe p(0, &log);
    auto* sim = new CSimulator;
    for (int i = 0; i < 5000; ++i) sim->Post({&p, i * 3});
    delete sim;
    EXPECT_TRUE(log.empty());
}

// Both queues are driven through this, so the scripted components do not care which one runs.
class CQueueDriver {
public:
    virtual ~CQueueDriver() = default;
    virtual void Post(CComponent* target, int time) = 0;
    virtual int Now() const = 0;
    // The short delays drawn lie in 1 .. spread.
    int spread = 20;
};

// Schedules a random number of wake-ups with delays drawn from a shared script: mostly short,
// sometimes zero, past, or beyond the near window.
class CScripted : public CComponent {
public:
    CScripted(int number, std::mt19937* script, std::vector<CScripted*>* pool,
              std::vector<std::pair<int, int>>* log, CQueueDriver** driver)
        : CComponent(nullptr, CComponentFrame(), "X"),
          m_number(number),
          m_script(script),
          m_pool(pool),
          m_log(log),
          m_driver(driver) {}

    void Simulate(CSimulator*) override {
        m_log->push_back({m_number, (*m_driver)->Now()});
        const int posts = (*m_script)() % 4 == 0 ? 0 : (*m_script)() % 3 == 0 ? 2 : 1;
        for (int i = 0; i < posts; ++i) PostRandom(*m_script, *m_pool, **m_driver);
    }

    static void PostRandom(std::mt19937& script, const std::vector<CScripted*>& pool,
                           CQueueDriver& driver) {
        const unsigned kind = script() % 100;
        int delay;
        if (kind < 4) {
            delay = 0;
        } else if (kind < 6) {
            delay = -static_cast<int>(1 + script() % 3);
        } else if (kind < 9) {
            delay = 1000 + static_cast<int>(script() % 4000);
        } else {
            delay = 1 + static_cast<int>(script() % driver.spread);
        }
        driver.Post(pool[script() % pool.size()], driver.Now() + delay);
    }

    int m_number;
    std::mt19937* m_script;
    std::vector<CScripted*>* m_pool;
    std::vector<std::pair<int, int>>* m_log;
    CQueueDriver** m_driver;
};

struct CRun {
    std::vector<std::pair<int, int>> delivered;
    std::vector<std::size_t> pending;
    std::vector<bool> results;
    int time = 0;
};

// `ticks` steps of the view's timer: the simulator's own run, the oracle's step by step.
void RunSpan(CSimulator& queue, int ticks) {
    queue.Run(ticks);
}
void RunSpan(CLinearQueue& queue, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        queue.Advance();
        queue.Deliver();
    }
}

// How crowded the script's times are: the events at the start and the spread of short delays.
struct CCrowding {
    int initial;
    int spread;
};
constexpr CCrowding SPARSE{30, 20};
// Hundreds of events due at each time, so a time's events fill several blocks.
constexpr CCrowding CROWDED{1500, 3};

// Runs the same script against either queue: steps, extra Delivers without Advance, extra
// Advances without Deliver, discards and fresh events from outside, all drawn from `seed`;
// with `spans`, also runs of up to 3000 steps at once.
template <typename Queue>
CRun RunScript(unsigned seed, bool spans, CCrowding crowding) {
    struct Driver : CQueueDriver {
        Queue* q;
        void Post(CComponent* target, int time) override { q->Post(CSimEvent{target, time}); }
        int Now() const override { return q->m_nTime; }
    };
    CRun run;
    std::mt19937 script(seed);
    std::vector<CScripted*> pool;
    Queue queue;
    Driver driver;
    driver.q = &queue;
    driver.spread = crowding.spread;
    CQueueDriver* active = &driver;
    std::vector<std::unique_ptr<CScripted>> owned;
    for (int i = 0; i < 40; ++i) {
        owned.push_back(std::make_unique<CScripted>(i, &script, &pool, &run.delivered, &active));
        pool.push_back(owned.back().get());
    }
    for (int i = 0; i < crowding.initial; ++i) CScripted::PostRandom(script, pool, driver);
    for (int step = 0; step < 6000; ++step) {
        const unsigned what = script() % 100;
        if (what < 2) {
            const CComponent* doomed = pool[script() % pool.size()];
            queue.DiscardEvents([doomed](const CSimTarget* t) { return t == doomed; });
        } else if (what < 4) {
            run.results.push_back(queue.Deliver());
        } else if (what < 5) {
            queue.Advance();
        } else if (spans && what < 8) {
            RunSpan(queue, static_cast<int>(script() % 3000));
        } else if (what < 10 || queue.GetPendingCount() < 10) {
            CScripted::PostRandom(script, pool, driver);
        }
        queue.Advance();
        run.results.push_back(queue.Deliver());
        run.pending.push_back(queue.GetPendingCount());
    }
    run.time = queue.m_nTime;
    return run;
}

// Both queues on the scripts of 40 seeds: the same deliveries, counts, results and time.
void ExpectSameAsTheLinearScan(bool spans, CCrowding crowding = SPARSE) {
    std::size_t total = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const CRun fast = RunScript<CSimulator>(seed, spans, crowding);
        const CRun oracle = RunScript<CLinearQueue>(seed, spans, crowding);
        ASSERT_EQ(fast.delivered, oracle.delivered) << "seed " << seed;
        ASSERT_EQ(fast.pending, oracle.pending) << "seed " << seed;
        ASSERT_EQ(fast.results, oracle.results) << "seed " << seed;
        ASSERT_EQ(fast.time, oracle.time) << "seed " << seed;
        total += fast.delivered.size();
    }
    EXPECT_GT(total, 100000u);
}

TEST(SimulatorOrder, DeliversExactlyWhatTheLinearScanDeliversOnRandomScripts) {
    ExpectSameAsTheLinearScan(false);
}

TEST(SimulatorOrder, RunsOfManyStepsJumpIdleTimeAndDeliverWhatSingleStepsDeliver) {
    ExpectSameAsTheLinearScan(true);
}

TEST(SimulatorOrder, TimesWhoseEventsFillManyBlocksDeliverWhatTheLinearScanDelivers) {
    ExpectSameAsTheLinearScan(false, CROWDED);
}

}  // namespace
