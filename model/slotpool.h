#pragma once

#include <cstddef>
#include <new>

namespace slotpool {

struct SFreeSlot {
    SFreeSlot* next;
};

struct SThreadPool {
    SFreeSlot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

constexpr std::size_t kBlockBytes = 256 * 1024;

// False in builds with the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif
// A new block of kBlockBytes, listed for good.
char* NewBlock();

}  // namespace slotpool

// Storage for the many small records of a circuit that are made and dropped one at a time
// (ports, wire nodes and segments): slots of SLOT bytes carved from large blocks and reused
// through a free list, so a read of a million of them costs no heap block each and no
// allocator header beside each. One pool per thread and slot size, without locks; a slot freed
// on another thread joins that thread's list. The blocks are never given back: they stay
// listed (reachable) until the process ends. Builds with the address sanitizer use the heap
// instead, so that it keeps watching every record.
template <std::size_t SLOT>
class CSlotPool {
public:
    static_assert(SLOT >= sizeof(void*) && SLOT % alignof(void*) == 0);

    static void* Allocate(std::size_t size) {
        if (size > SLOT || !slotpool::kPooled) {
            return ::operator new(size);
        }
        slotpool::SThreadPool& pool = Pool();
        if (pool.free != nullptr) {
            slotpool::SFreeSlot* slot = pool.free;
            pool.free = slot->next;
            return slot;
        }
        if (pool.next == pool.end) {
            pool.next = slotpool::NewBlock();
            pool.end = pool.next + slotpool::kBlockBytes / SLOT * SLOT;
        }
        void* slot = pool.next;
        pool.next += SLOT;
        return slot;
    }

    static void Free(void* p, std::size_t size) noexcept {
        if (p == nullptr) {
            return;
        }
        if (size > SLOT || !slotpool::kPooled) {
            ::operator delete(p);
            return;
        }
        slotpool::SThreadPool& pool = Pool();
        auto* slot = static_cast<slotpool::SFreeSlot*>(p);
        slot->next = pool.free;
        pool.free = slot;
    }

private:
    static slotpool::SThreadPool& Pool() {
        static thread_local slotpool::SThreadPool pool;
        return pool;
    }
};
