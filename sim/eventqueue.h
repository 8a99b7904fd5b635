#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CSimTarget;
class CSimulator;

// The pending events by due time. Times from now up to now + WHEEL_SIZE - 1 each own one slot
// of a wheel; later times wait in a map keyed by time until the wheel reaches them; events due
// before now are never delivered but stay pending. A time's events lie in a chain of blocks in
// the order they were scheduled, appended at the tail and taken from the head, so delivery
// reads memory in order and no event costs an allocation.
//
// The common case of Post lives here, in the header, so that the components' sends inline it.
class CEventQueue {
public:
    // One pending event and its position in the order of scheduling.
    struct CEntry {
        CSimTarget* target;
        std::uint64_t seq;
    };
    // Every pending entry in one array, bucket after bucket; each bucket is known by where it
    // is (a wheel slot, a later time, or the past) and how many entries it holds.
    struct CContents {
        bool stopped = false;
        std::uint64_t nextSeq = 0;
        std::uint64_t delivered = 0;
        std::vector<CEntry> entries;
        std::vector<std::pair<int, std::uint32_t>> wheel;
        std::vector<std::pair<int, std::uint32_t>> later;
        std::uint32_t stale = 0;
    };

    explicit CEventQueue(std::size_t limit) : m_nLimit(limit) {}
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Appends an event due at `time` while the clock stands at `now`, unless the queue holds
    // its limit of events already: then the event is dropped and the queue stops.
    void Post(CSimTarget* target, int time, int now) {
        if (m_nNextSeq == m_nCheckAt || !PostNear(target, time, now)) [[unlikely]]
            PostAnywhere(target, time, now);
    }
    void SetLimit(std::size_t limit) {
        m_nLimit = limit;
        m_nCheckAt = m_nNextSeq;
    }
    std::size_t GetLimit() const { return m_nLimit; }
    // Whether a Post found the queue full; it delivers nothing from then on.
    bool IsStopped() const { return m_bStopped; }
    // Stops the queue as a full one stops, and drops every later Post: after an allocation
    // failed, nothing may ask for memory again.
    void Stop() {
        m_bStopped = true;
        m_nLimit = 0;
        m_nCheckAt = m_nNextSeq;
    }

    // Delivers the events due at `sim`'s time, of which there is one, in their order until
    // none is left, the walk ends (see the .cpp) or the queue stops; `observer`, when set,
    // sees each first.
    void Deliver(CSimulator* sim, const std::function<void(const CSimTarget*, int)>& observer);
    // CSimulator::Run: its steps and deliveries in one loop, without a call for each step.
    int Run(CSimulator* sim, const std::function<void(const CSimTarget*, int)>& observer, int ticks,
            std::size_t pauseAt);
    bool AnyDue(int now) const { return !m_wheel[now & WHEEL_MASK].Empty(); }
    // The clock moves from `now` to `now + idle`: what was due at `now` joins the past events.
    // Mostly nothing is to be moved.
    void Skip(int now, int idle) {
        if (!m_wheel[now & WHEEL_MASK].Empty() ||
            (!m_later.empty() &&
             m_later.begin()->first <= std::int64_t{now} + idle + WHEEL_SIZE - 1)) [[unlikely]]
            Move(now, idle);
    }
    // How many time units after `now`, at most `limit`, have nothing due.
    int IdleAfter(int now, int limit) const {
        return limit == 0 || AnyDue(now + 1) ? 0 : IdleSpan(now, limit);
    }

    std::uint64_t GetPendingCount() const { return m_nNextSeq - m_nDelivered - m_nDiscarded; }
    std::uint64_t GetDeliveredCount() const { return m_nDelivered; }
    // Bytes held by the queue's own storage (blocks, buckets).
    std::size_t GetBytes() const;
    // Drops every pending event whose target satisfies `doomed`, keeping the others' order.
    void Discard(const std::function<bool(const CSimTarget*)>& doomed);
    // Replaces every pending event's target by map(target).
    void Retarget(const std::function<CSimTarget*(CSimTarget*)>& map);

    CContents Save() const;
    // Replaces every pending event and counter by what Save gave; the limit stays.
    void Restore(const CContents& contents);

private:
    static constexpr int WHEEL_BITS = 10;
    static constexpr int WHEEL_SIZE = 1 << WHEEL_BITS;
    static constexpr int WHEEL_MASK = WHEEL_SIZE - 1;
    static constexpr std::uint32_t BLOCK_ENTRIES = 29;
    // Delivery fetches the target this many events ahead, past the end of a run too.
    static constexpr std::uint32_t PREFETCH_DISTANCE = 4;
    // Blocks come from fixed-size chunks, so they never move while events are delivered.
    static constexpr std::uint32_t CHUNK_BLOCKS = 64;

    // A run [begin, end) of one time's events. The targets lie apart from the scheduling
    // numbers, which delivery reads only where a walk may end; what lies beyond the run is
    // only ever prefetched.
    struct alignas(64) Block {
        Block* next;
        std::uint32_t begin;
        std::uint32_t end;
        CSimTarget* targets[BLOCK_ENTRIES + PREFETCH_DISTANCE];
        std::uint64_t seqs[BLOCK_ENTRIES];
    };
    // The tail of every empty bucket: a block without room, so a Post tests one thing for both
    // an empty bucket and a full tail. Nothing ever writes to it.
    static inline Block s_noRoom{nullptr, BLOCK_ENTRIES, BLOCK_ENTRIES, {}, {}};

    // The events due at one time, first in first out.
    struct Bucket {
        Block* head = nullptr;
        Block* tail = &s_noRoom;
        bool Empty() const { return head == nullptr; }
    };

    // Post's common case, a time inside the wheel whose tail has room; false, with nothing
    // done, otherwise.
    bool PostNear(CSimTarget* target, int time, int now) {
        // One unsigned compare for "not before now and inside the wheel".
        if (static_cast<std::uint64_t>(std::int64_t{time} - now) >= WHEEL_SIZE)
            return false;
        Block* tail = m_wheel[time & WHEEL_MASK].tail;
        if (tail->end == BLOCK_ENTRIES)
            return false;
        Put(tail, target, m_nNextSeq++);
        return true;
    }
    static void Put(Block* tail, CSimTarget* target, std::uint64_t seq) {
        tail->targets[tail->end] = target;
        tail->seqs[tail->end] = seq;
        ++tail->end;
    }
    void MarkOccupied(int slot) { m_occupied[slot >> 6] |= std::uint64_t{1} << (slot & 63); }
    void MarkEmpty(int slot) { m_occupied[slot >> 6] &= ~(std::uint64_t{1} << (slot & 63)); }
    // The bits anew from the buckets, after a change of many of them.
    void RecountOccupied();
    // Skip's moves of buckets.
    void Move(int now, int idle);
    // IdleAfter beyond the next time unit.
    int IdleSpan(int now, int limit) const;
    // Post's other cases, out of line so that the common one needs no stack frame.
    void PostAnywhere(CSimTarget* target, int time, int now);
    void Append(Bucket& bucket, CSimTarget* target, std::uint64_t seq);
    // The bucket's tail once it has room for one more event.
    Block* Grow(Bucket& bucket);
    Block* NewBlock();
    // A block never handed out before; chunks grow here.
    [[gnu::noinline]] Block* CarveBlock();
    void FreeBlock(Block* block);
    void Splice(Bucket& to, Bucket& from);
    template <typename F>
    void ForEachBucket(F&& f);
    bool AnyScheduledBetween(std::uint64_t seq, std::uint64_t before);
    template <bool OBSERVED>
    int RunSteps(CSimulator* sim, const std::function<void(const CSimTarget*, int)>& observer,
                 int ticks, std::size_t pauseAt);
    template <bool OBSERVED>
    void DeliverDue(CSimulator* sim, const std::function<void(const CSimTarget*, int)>& observer,
                    Bucket& due);
    static std::uint32_t AppendEntries(const Bucket& bucket, std::vector<CEntry>& entries);

    // Every Post took the next scheduling number, so the pending events are the posts less
    // the delivered and the discarded ones.
    std::uint64_t m_nNextSeq = 0;
    std::uint64_t m_nDelivered = 0;
    std::uint64_t m_nDiscarded = 0;
    std::size_t m_nLimit;
    // The posts before this scheduling number cannot reach the limit, whatever is delivered
    // meanwhile: Post compares with the limit only there.
    std::uint64_t m_nCheckAt = 0;
    bool m_bStopped = false;
    std::array<Bucket, WHEEL_SIZE> m_wheel;
    // One bit per wheel slot, set while its bucket holds events: IdleSpan finds the next
    // occupied slot a word of 64 slots at a time.
    std::array<std::uint64_t, WHEEL_SIZE / 64> m_occupied{};
    std::map<int, Bucket> m_later;
    Bucket m_stale;
    std::vector<std::unique_ptr<Block[]>> m_chunks;
    Block* m_pFreeBlocks = nullptr;
    std::uint32_t m_nChunkUsed = CHUNK_BLOCKS;  // blocks handed out of the last chunk
};
