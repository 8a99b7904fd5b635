/*
 * Checks an allocator that hands out fixed-size slots and takes them back for reuse, within one
 * thread and across threads. Callers pass the size to both Allocate and Free, and oversized
 * requests are served too. Reuse is asserted only where slotpool::kPooled holds; the other checks
 * apply either way.
 */
#include "model/slotpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using Pool = CSlotPool<40>;

TEST(SlotPool, SlotsNeverOverlapAcrossBlocksAndFreedOnesAreReused) {
    // More than one block's worth, each slot filled with its own pattern.
    std::vector<unsigned char*> slots;
    for (int i = 0; i < 20000; ++i) {
        auto* p = static_cast<unsigned char*>(Pool::Allocate(40));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u);
        std::memset(p, i & 0xFF, 40);
        slots.push_back(p);
    }
    // Read back only after all slots are filled, so that a later overlapping write would show. The
    // pattern repeats every 256 slots, which is why the addresses are compared as well.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (int b = 0; b < 40; ++b) {
            ASSERT_EQ(slots[i][b], i & 0xFF) << "slot " << i;
        }
    }
    const std::set<unsigned char*> distinct(slots.begin(), slots.end());
    EXPECT_EQ(distinct.size(), slots.size());

    std::set<void*> freed;
    for (std::size_t i = 0; i < slots.size(); i += 2) {
        Pool::Free(slots[i], 40);
        freed.insert(slots[i]);
    }
    // The next allocations take freed slots before carving new ones.
    for (int i = 0; i < 100; ++i) {
        void* p = Pool::Allocate(40);
        if (slotpool::kPooled) {
            EXPECT_EQ(freed.count(p), 1u);
        }
        // Goes into an even place whose old pointer was already freed, so slots 0, 2, up to 198
        // are live again.
        slots[2 * static_cast<std::size_t>(i)] = static_cast<unsigned char*>(p);
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Still held are the odd slots and the 100 refilled even ones below 200; freeing the other
        // even slots here would free them twice.
        if (i % 2 == 1 || i < 200) {
            Pool::Free(slots[i], 40);
        }
    }
    // A larger size than the slot goes to the heap and back.
    void* large = Pool::Allocate(100);
    std::memset(large, 1, 100);
    Pool::Free(large, 100);
    Pool::Free(nullptr, 40);
}

TEST(SlotPool, ASlotFreedOnAnotherThreadServesThatThread) {
    std::vector<void*> made;
    std::thread maker([&made] {
        for (int i = 0; i < 1000; ++i) {
            made.push_back(Pool::Allocate(40));
        }
    });
    // Joining first means the vector needs no lock, and the slots must outlive the thread that
    // allocated them.
    maker.join();
    std::thread freer([&made] {
        const std::set<void*> freed(made.begin(), made.end());
        for (void* p : made) {
            Pool::Free(p, 40);
        }
        for (int i = 0; i < 1000; ++i) {
            void* p = Pool::Allocate(40);
            if (slotpool::kPooled) {
                EXPECT_EQ(freed.count(p), 1u);
            }
            Pool::Free(p, 40);
        }
    });
    freer.join();
}

}  // namespace
