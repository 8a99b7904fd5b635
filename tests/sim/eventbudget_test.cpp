// A runaway circuit stops at the event limit with bounded memory; real circuits and
// oscillators never reach it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "model/component.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

const char PROLOGUE[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n";

std::string Root(const std::string& children) {
    return std::string(PROLOGUE) +
           "<component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
           "id=\"Schaltung\">\n<ports>\n</ports>\n" +
           children + "</component>\n";
}

// A clock whose output is linked to nothing.
std::string LoneClock(int low, int high) {
    return Root("<component type=\"clock\" low=\"" + std::to_string(low) + "\" high=\"" +
                std::to_string(high) +
                "\" position=\"40,40\" size=\"30,20\" status=\"compact\" id=\"#0\">\n"
                "<ports>\n<port type=\"output\" location=\"right,0\" id=\"#1\"/>\n"
                "</ports>\n</component>\n");
}

// A switch and ICs nested `depth` deep; each IC's input pin drives the next IC's input port
// directly, so every change wakes each deeper IC once per shallower one: 2^depth events.
std::string NestedPinChain(int depth) {
    std::string text =
        "<component type=\"switch\" position=\"40,40\" size=\"20,20\" status=\"compact\" "
        "id=\"#0\">\n<ports>\n<port type=\"output\" location=\"right,0\" id=\"#1\" "
        "link=\"#1000\"/>\n</ports>\n</component>\n";
    std::string closing;
    for (int k = 0; k < depth; ++k) {
        const std::string ic = "#" + std::to_string(1000 + k);
        const std::string in = "#" + std::to_string(2000 + k);
        const std::string driver = k == 0 ? "#1" : "#" + std::to_string(4000 + k - 1);
        const std::string pin = "#" + std::to_string(3000 + k);
        const std::string pinOut = "#" + std::to_string(4000 + k);
        const std::string next = k + 1 < depth ? " link=\"#" + std::to_string(1001 + k) + "\"" : "";
        text +=
            "<component type=\"complex\" position=\"160,40\" size=\"60,20\" "
            "status=\"compact\" name=\"IC\" id=\"" +
            ic + "\">\n<ports>\n<port type=\"input\" location=\"left,0\" id=\"" + in +
            "\" link=\"" + driver + "\" name=\"A\" />\n</ports>\n" +
            "<component type=\"inputpin\" position=\"100,100\" size=\"40,20\" "
            "status=\"compact\" name=\"A\" id=\"" +
            pin + "\" link=\"" + in + "\">\n<ports>\n<port type=\"output\" " +
            "location=\"right,0\" id=\"" + pinOut + "\"" + next + "/>\n</ports>\n</component>\n";
        closing += "</component>\n";
    }
    return Root(text + closing);
}

std::unique_ptr<CComponent> Read(const std::string& text) {
    CReadCircuitResult read = ReadCircuit(text);
    EXPECT_NE(read.root, nullptr);
    return std::move(read.root);
}

// Ticks until the simulator stops or `ticks` have passed; the ticks taken.
int Tick(CSimulator& sim, int ticks) {
    int k = 0;
    for (; k < ticks && !sim.IsOverBudget(); ++k) {
        sim.Advance();
        sim.Deliver();
    }
    return k;
}

}  // namespace

TEST(EventBudget, RunawayCircuitsStopAtTheLimitWithBoundedMemory) {
    struct Case {
        const char* name;
        std::string text;
        bool click;        // the change that sets the circuit off
        bool clockToRoot;  // the clock's output wakes the root, each wake running the clock
    };
    // The reader refuses a link to the root, so that one is made here.
    const Case cases[] = {
        {"clock linked to the root", LoneClock(3, 2), false, true},
        {"40 nested ICs linked pin to port", NestedPinChain(40), true, false},
    };
    constexpr std::size_t LIMIT = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CComponent> root = Read(c.text);
        if (c.clockToRoot)
            root->m_children.front()->m_outputs.front()->SetReceiver(root.get());
        CSimulator sim;
        sim.SetEventLimit(LIMIT);
        root->Simulate(&sim);
        if (c.click) {
            root->m_children.front()->Activate();
            root->m_children.front()->Simulate(&sim);
        }
        const int ticks = Tick(sim, 1000);
        ASSERT_TRUE(sim.IsOverBudget());
        EXPECT_LE(sim.GetPendingCount(), LIMIT);
        EXPECT_LT(sim.GetQueueBytes(), LIMIT * 64);
        // Stopped means stopped: neither the clock nor the delivered count moves on.
        const int time = sim.GetTime();
        const auto delivered = sim.GetDeliveredCount();
        sim.Advance();
        EXPECT_FALSE(sim.Deliver());
        EXPECT_EQ(sim.GetTime(), time);
        EXPECT_EQ(sim.GetDeliveredCount(), delivered);
        EXPECT_LT(ticks, 1000);
    }
}

TEST(EventBudget, ShallowChainAndOscillatorRunUnderTheLimitInFlatMemory) {
    // 2^8 events per change stay far below the limit; a clock runs forever without growth.
    std::unique_ptr<CComponent> chain = Read(NestedPinChain(8));
    CSimulator sim;
    sim.SetEventLimit(1000);
    chain->Simulate(&sim);
    chain->m_children.front()->Activate();
    chain->m_children.front()->Simulate(&sim);
    EXPECT_EQ(Tick(sim, 200), 200);
    EXPECT_FALSE(sim.IsOverBudget());
    EXPECT_GT(sim.GetDeliveredCount(), 255u);

    std::unique_ptr<CComponent> clock = Read(LoneClock(1, 1));
    CSimulator ticking;
    ticking.SetEventLimit(2);
    clock->Simulate(&ticking);
    Tick(ticking, 100);
    const std::size_t bytes = ticking.GetQueueBytes();
    EXPECT_EQ(Tick(ticking, 100000), 100000);
    EXPECT_FALSE(ticking.IsOverBudget());
    EXPECT_EQ(ticking.GetQueueBytes(), bytes);
}

TEST(EventBudget, TheLimitIsTheLastEventHeldAndTheDefaultHoldsAMillionGatesMany) {
    CComponent target(nullptr, CComponentFrame(), "X");
    CSimulator sim;
    sim.SetEventLimit(3);
    for (int i = 0; i < 3; ++i) sim.Post({&target, 1});
    EXPECT_FALSE(sim.IsOverBudget());
    sim.Post({&target, 1});
    EXPECT_TRUE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetPendingCount(), 3u);

    // Every gate of a million-gate circuit waiting on a few events at once.
    CSimulator roomy;
    for (int i = 0; i < 4000000; ++i) roomy.Post({&target, 1 + i % 50});
    EXPECT_FALSE(roomy.IsOverBudget());
    EXPECT_EQ(roomy.GetPendingCount(), 4000000u);
}

TEST(EventBudget, EachPostMeetsTheLimitWithWhatIsPendingAtThatMoment) {
    CComponent a(nullptr, CComponentFrame(), "X"), b(nullptr, CComponentFrame(), "X");
    CSimulator sim;
    sim.SetEventLimit(3);
    sim.Post({&a, 1});
    sim.Post({&a, 1});
    const auto saved = sim.SaveState();
    sim.Post({&b, 2});
    sim.Advance();
    EXPECT_TRUE(sim.Deliver());
    // The two delivered events and a discarded one make room for three more, no further.
    sim.DiscardEvents([&b](const CSimTarget* t) { return t == &b; });
    for (int i = 0; i < 3; ++i) sim.Post({&a, 5});
    EXPECT_FALSE(sim.IsOverBudget());
    sim.Post({&a, 5});
    EXPECT_TRUE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetPendingCount(), 3u);

    // A restored state, with two pending, goes on under the limit set now.
    sim.SetEventLimit(4);
    sim.RestoreState(*saved);
    EXPECT_FALSE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetEventLimit(), 4u);
    sim.Post({&a, 7});
    sim.Post({&a, 7});
    EXPECT_FALSE(sim.IsOverBudget());
    sim.Post({&a, 7});
    EXPECT_TRUE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetPendingCount(), 4u);

    // A lowered limit holds from the next post on.
    sim.RestoreState(*saved);
    sim.SetEventLimit(2);
    sim.Post({&a, 7});
    EXPECT_TRUE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetPendingCount(), 2u);
}

TEST(EventBudget, RunPausesAfterTheStepThatLeavesEnoughEventsPending) {
    std::unique_ptr<CComponent> chain = Read(NestedPinChain(12));
    CSimulator sim;
    chain->Simulate(&sim);
    const int steps = sim.Run(1000, 100);
    EXPECT_LT(steps, 1000);
    EXPECT_GE(sim.GetPendingCount(), 100u);
    EXPECT_FALSE(sim.IsOverBudget());
    EXPECT_EQ(sim.GetTime(), steps);
    // Without the pause the same simulation runs on to rest.
    EXPECT_EQ(sim.Run(1000 - steps), 1000 - steps);
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}
