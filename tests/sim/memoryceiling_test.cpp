// The event limit is held to what memory holds, and a simulation stopped for memory stays
// stopped without asking for more.
#include "sim/memoryceiling.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <vector>

#include "sim/simtarget.h"
#include "sim/simulator.h"

namespace {

constexpr std::size_t UNKNOWN = std::numeric_limits<std::size_t>::max();

TEST(MemoryCeiling, ReadsAvailableMemoryAndTheAddressSpaceLeft) {
    const std::string meminfo =
        "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\nBuffers: 5 kB\n";
    EXPECT_EQ(MemAvailableBytes(meminfo), 2048u * 1024);
    // Only a key at the start of a line counts, and a text without it is unknown.
    EXPECT_EQ(MemAvailableBytes("XMemAvailable: 7 kB\n"), UNKNOWN);
    EXPECT_EQ(MemAvailableBytes(""), UNKNOWN);
    EXPECT_EQ(MemAvailableBytes("MemAvailable: kB\n"), UNKNOWN);

    const std::string status = "Name:\ttavsim\nVmPeak:\t  9000 kB\nVmSize:\t  1000 kB\n";
    EXPECT_EQ(AddressSpaceLeftBytes(4096000, status), 4096000u - 1024000u);
    EXPECT_EQ(AddressSpaceLeftBytes(1000, status), 0u);
    EXPECT_EQ(AddressSpaceLeftBytes(UNKNOWN, status), UNKNOWN);
    EXPECT_EQ(AddressSpaceLeftBytes(4096000, "Name:\tx\n"), UNKNOWN);
}

// A file's data may take half of what the process holds and can get, less what it holds: a
// process already holding its half gets nothing more, however much the machine has left.
TEST(MemoryCeiling, FileDataTakesHalfOfWhatTheProcessHoldsAndCanGet) {
    const auto status = [](const char* rss) {
        return std::string("VmSize:\t 9 kB\nVmRSS:\t") + rss;
    };
    EXPECT_EQ(FileDataRoomBytes(1000 * 1024, status("200 kB\n")), 400u * 1024);
    EXPECT_EQ(FileDataRoomBytes(1000 * 1024, status("1000 kB\n")), 0u);
    EXPECT_EQ(FileDataRoomBytes(1000 * 1024, status("3000 kB\n")), 0u);
    EXPECT_EQ(FileDataRoomBytes(1000 * 1024, "Name:\tx\n"), 500u * 1024);
    EXPECT_EQ(FileDataRoomBytes(UNKNOWN, status("200 kB\n")), UNKNOWN);
}

TEST(MemoryCeiling, HalfTheMemoryInPendingEventsHoldsTheLimitDown) {
    struct Case {
        std::size_t asked;
        std::size_t available;
        std::size_t inForce;
    };
    const std::size_t megabytes128 = std::size_t{128} << 20;
    const Case cases[] = {
        {DEFAULT_EVENT_LIMIT, UNKNOWN, DEFAULT_EVENT_LIMIT},
        {4294967295u, megabytes128, megabytes128 / 2 / BYTES_PER_PENDING_EVENT},
        {1000, megabytes128, 1000},
        {4294967295u, 0, 1},
        {4294967295u, 100, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventLimitInForce(c.asked, c.available), c.inForce)
            << c.asked << " with " << c.available << " bytes";
    }
    // The machine's own figure is known on Linux and leaves a real limit.
    EXPECT_NE(AvailableMemoryBytes(), UNKNOWN);
    EXPECT_GE(EventLimitCeiling(AvailableMemoryBytes()), 1u);
}

class Waker : public CSimTarget {
public:
    void Simulate(CSimulator* sim) override {
        ++runs;
        sim->Post({this, sim->GetTime() + 1});
    }
    int runs = 0;
};

TEST(MemoryCeiling, AStopForMemoryDeliversNothingAndTakesNoMoreEvents) {
    Waker waker;
    CSimulator sim;
    sim.Post({&waker, 1});
    sim.Post({&waker, 2});
    sim.StopOutOfMemory();
    EXPECT_TRUE(sim.IsOverBudget());
    EXPECT_TRUE(sim.IsOutOfMemory());
    const std::size_t pending = sim.GetPendingCount();
    sim.Post({&waker, 3});
    EXPECT_EQ(sim.GetPendingCount(), pending);
    EXPECT_EQ(sim.Run(10), 0);
    sim.Advance();
    EXPECT_FALSE(sim.Deliver());
    EXPECT_EQ(waker.runs, 0);
    EXPECT_EQ(sim.GetTime(), 0);
}

}  // namespace
