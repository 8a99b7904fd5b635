// Going back in time brings back what a RAM held then, and a snapshot saves only the pages of
// a memory written since the one before.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "document/tavexdoc.h"
#include "sim/simulator.h"
#include "timeline/simrewind.h"
#include "timeline/simsnapshot.h"

namespace {

using Words = std::vector<std::uint64_t>;

TEST(MemorySnapshot, RestoresTheWordsAndSharesThePagesNotWritten) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* ic = new CComplexComponent(&root, CComponentFrame(), "IC");
    root.AddChild(ic);
    CLibrarySettings settings;
    settings.addressBits = 16;
    settings.width = 64;
    auto* ram = new CLibraryDevice(ic, CComponentFrame(), "#1", LIB_RAM, settings);
    ic->AddChild(ram);
    constexpr std::size_t PAGE = CSimStateLayout::MEMORY_PAGE_WORDS;
    std::mt19937_64 random(5);
    Words first(10 * PAGE + 3);
    for (std::uint64_t& word : first) word = random();
    ram->m_state.memory = first;

    const CSimStateLayout layout(&root);
    ASSERT_EQ(layout.GetMemories().size(), 1u) << "a memory inside an IC is found";
    CSimulator sim;
    const CSimSnapshot before = CSimSnapshot::Take(layout, sim);
    const CSimSnapshot unchanged = CSimSnapshot::Take(layout, sim);
    ram->m_state.memory[3 * PAGE + 7] ^= 1;
    ram->m_state.memory.resize(12 * PAGE, 9);
    const Words second = ram->m_state.memory;
    const CSimSnapshot after = CSimSnapshot::Take(layout, sim);

    EXPECT_GE(before.GetBytes(), first.size() * sizeof(std::uint64_t));
    EXPECT_LT(unchanged.GetBytes(), PAGE * sizeof(std::uint64_t)) << "every page shared";
    // The written page, the short last one made whole and one page more.
    EXPECT_LT(after.GetBytes() - unchanged.GetBytes(), 4 * PAGE * sizeof(std::uint64_t));
    EXPECT_GE(after.GetBytes() - unchanged.GetBytes(), 3 * PAGE * sizeof(std::uint64_t));

    before.Restore(layout, sim);
    EXPECT_EQ(ram->m_state.memory, first);
    after.Restore(layout, sim);
    EXPECT_EQ(ram->m_state.memory, second);
    ram->m_state.memory.clear();
    unchanged.Restore(layout, sim);
    EXPECT_EQ(ram->m_state.memory, first);
}

// A RAM that writes the inverse of its word at every clock edge: going back to any time shows
// the words it held then, and the present comes back whole.
TEST(MemorySnapshot, GoingBackInTimeShowsWhatARamHeldThen) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(std::filesystem::path(QUARN_SOURCE_DIR) /
                                   "tests/fixtures/memories/ram_toggle.tvx"));
    CLibraryDevice* ram = nullptr;
    for (CComponent* child : doc.GetRoot()->m_children)
        if (auto* device = KindCast<CLibraryDevice>(child))
            ram = device;
    ASSERT_NE(ram, nullptr);
    CSimulator sim;
    doc.GetRoot()->Simulate(&sim);
    CSimRewind rewind(CSimRewind::kDefaultBytes, 40);
    rewind.Start(doc.GetRoot(), sim);
    std::vector<Words> held;  // the words at the end of each time
    for (int time = 0; time < 400; ++time) {
        while (sim.GetTime() <= time && sim.GetPendingCount() > 0) {
            sim.Advance();
            sim.Deliver();
            rewind.AfterStep(sim);
        }
        held.push_back(ram->m_state.memory);
    }
    ASSERT_GT(rewind.GetCheckpointCount(), 3u);
    std::set<Words> seen(held.begin(), held.end());
    ASSERT_GE(seen.size(), 2u) << "the RAM was written";
    const Words present = ram->m_state.memory;
    for (const int time : {0, 45, 90, 130, 250, 333}) {
        ASSERT_TRUE(rewind.ShowTime(sim, time));
        EXPECT_EQ(ram->m_state.memory, held[static_cast<std::size_t>(time)]) << "time " << time;
    }
    rewind.ReturnToPresent(sim);
    EXPECT_EQ(ram->m_state.memory, present);
}

}  // namespace
