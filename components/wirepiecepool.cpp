/*
 * Hands out fixed-size slots from the calling thread's pool: a freed slot first, else the next
 * unused one of the current block, else the first of a new block. Larger requests, and all
 * requests when pooling is off, go to the heap. Free repeats the same size test, so it must be
 * given the size that was allocated.
 */
#include "components/wirepiecepool.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kBlockBytes = 256 * 1024;

// The link is stored in the free slot itself, over the dead piece's bytes.
struct SFreeSlot {
    SFreeSlot* next;
};

struct SThreadPool {
    SFreeSlot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

thread_local SThreadPool t_pool;

// Every block of every thread, so that none is lost when a thread ends.
void KeepBlock(void* block) {
    static std::mutex mutex;
    static auto* const blocks = new std::vector<void*>;
    const std::lock_guard<std::mutex> lock(mutex);
    blocks->push_back(block);
}

}  // namespace

void* CWirePiecePool::Allocate(std::size_t size) {
    if (!kPooled || size > SLOT) {
        return ::operator new(size);
    }
    SThreadPool& pool = t_pool;
    if (pool.free != nullptr) {
        SFreeSlot* slot = pool.free;
        pool.free = slot->next;
        return slot;
    }
    if (pool.next == pool.end) {
        pool.next = static_cast<char*>(::operator new(kBlockBytes));
        // Rounded down to whole slots, 10922 of 24 bytes with 16 bytes left over; otherwise next
        // would step past end without ever equalling it.
        pool.end = pool.next + kBlockBytes / SLOT * SLOT;
        KeepBlock(pool.next);
    }
    void* slot = pool.next;
    pool.next += SLOT;
    return slot;
}

void CWirePiecePool::Free(void* p, std::size_t size) noexcept {
    if (p == nullptr) {
        return;
    }
    if (!kPooled || size > SLOT) {
        ::operator delete(p);
        return;
    }
    auto* slot = static_cast<SFreeSlot*>(p);
    slot->next = t_pool.free;
    t_pool.free = slot;
}
