#include "sim/simulator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sim/random.h"
#include "sim/simtarget.h"

namespace {

// Times from now up to now + WHEEL_SIZE - 1 each own one slot of the wheel; later times wait
// in a map keyed by time until the wheel reaches them.
constexpr int WHEEL_BITS = 10;
constexpr int WHEEL_SIZE = 1 << WHEEL_BITS;
constexpr int WHEEL_MASK = WHEEL_SIZE - 1;

// A bucket's events lie in a chain of blocks, each holding a run [begin, end) of events, so
// delivery reads memory in order and no event costs an allocation. The targets lie apart
// from the scheduling numbers, which delivery reads only where a walk may end (Deliver).
constexpr std::uint32_t BLOCK_ENTRIES = 31;
struct alignas(64) Block {
    Block* next;
    std::uint32_t begin;
    std::uint32_t end;
    CSimTarget* targets[BLOCK_ENTRIES];
    std::uint64_t seqs[BLOCK_ENTRIES];  // positions in the order of scheduling
};

// The tail of every empty bucket: a block without room, so a Post tests one thing for both
// an empty bucket and a full tail. Nothing ever writes to it.
Block g_noRoom{nullptr, BLOCK_ENTRIES, BLOCK_ENTRIES, {}, {}};

// Blocks come from fixed-size chunks, so they never move while events are delivered.
constexpr std::uint32_t CHUNK_BLOCKS = 64;

// The events due at one time, first in first out.
struct Bucket {
    Block* head = nullptr;
    Block* tail = &g_noRoom;
    bool Empty() const { return head == nullptr; }
};

// How many events are delivered before the one whose target is fetched.
constexpr std::uint32_t PREFETCH_DISTANCE = 4;

}  // namespace

struct CSimulator::Queue {
    std::vector<std::unique_ptr<Block[]>> chunks;
    Block* freeBlocks = nullptr;
    std::uint32_t chunkUsed = CHUNK_BLOCKS;  // blocks handed out of the last chunk
    // Every Post that was kept took the next scheduling number, so the pending events are
    // the posts less the delivered and the discarded ones.
    std::uint64_t nextSeq = 0;
    std::uint64_t delivered = 0;
    std::uint64_t discarded = 0;
    std::array<Bucket, WHEEL_SIZE> wheel;
    std::map<int, Bucket> later;
    // Events due before now: they are never delivered but stay pending.
    Bucket stale;

    std::uint64_t Pending() const { return nextSeq - delivered - discarded; }

    Block* NewBlock() {
        Block* block;
        if (freeBlocks != nullptr) {
            block = freeBlocks;
            freeBlocks = block->next;
        } else {
            if (chunkUsed == CHUNK_BLOCKS) {
                chunks.push_back(std::make_unique<Block[]>(CHUNK_BLOCKS));
                chunkUsed = 0;
            }
            block = &chunks.back()[chunkUsed++];
        }
        block->next = nullptr;
        block->begin = 0;
        block->end = 0;
        return block;
    }

    void FreeBlock(Block* block) {
        block->next = freeBlocks;
        freeBlocks = block;
    }

    // The bucket's tail once it has room for one more event.
    [[gnu::noinline]] Block* Grow(Bucket& bucket) {
        Block* block = NewBlock();
        if (bucket.Empty()) {
            bucket.head = block;
        } else {
            bucket.tail->next = block;
        }
        bucket.tail = block;
        return block;
    }

    void Append(Bucket& bucket, CSimTarget* target, std::uint64_t seq) {
        Block* tail = bucket.tail;
        if (tail->end == BLOCK_ENTRIES) [[unlikely]]
            tail = Grow(bucket);
        tail->targets[tail->end] = target;
        tail->seqs[tail->end] = seq;
        ++tail->end;
    }

    void Splice(Bucket& to, Bucket& from) {
        if (from.Empty())
            return;
        if (to.Empty()) {
            to.head = from.head;
        } else {
            to.tail->next = from.head;
        }
        to.tail = from.tail;
        from = Bucket{};
    }

    // The bucket of a time outside the wheel.
    [[gnu::noinline]] Bucket& FarBucket(int time, int now) {
        return time < now ? stale : later[time];
    }

    // How many time units after `now`, at most `limit`, have nothing due.
    int IdleAfter(int now, int limit) {
        const int span = std::min(limit, WHEEL_SIZE - 1);
        for (int d = 1; d <= span; ++d) {
            if (!wheel[(now + d) & WHEEL_MASK].Empty())
                return d - 1;
        }
        if (span < limit && !later.empty())
            return static_cast<int>(std::min<std::int64_t>(limit, later.begin()->first - now - 1));
        return limit;
    }

    // Moves the buckets of the map that the wheel now covers into their slots.
    void Refill(int now) {
        while (!later.empty() &&
               later.begin()->first < static_cast<std::int64_t>(now) + WHEEL_SIZE) {
            wheel[later.begin()->first & WHEEL_MASK] = later.begin()->second;
            later.erase(later.begin());
        }
    }

    template <typename F>
    void ForEachBucket(F&& f) {
        for (Bucket& bucket : wheel) f(bucket);
        for (auto& [time, bucket] : later) f(bucket);
        f(stale);
    }

    // Whether some pending event was scheduled after `seq` and before `before`.
    bool AnyScheduledBetween(std::uint64_t seq, std::uint64_t before) {
        // Every entry is looked at: the list of past events joins whole buckets and is not in
        // scheduling order. Only a Simulate that schedules for now brings this about.
        bool found = false;
        ForEachBucket([&](Bucket& bucket) {
            for (const Block* block = bucket.head; block != nullptr && !found;
                 block = block->next) {
                for (std::uint32_t i = block->begin; i < block->end && !found; ++i)
                    found = block->seqs[i] > seq && block->seqs[i] < before;
            }
        });
        return found;
    }

    template <bool OBSERVED>
    void DeliverDue(CSimulator& sim, Bucket& due);
};

// Delivers `due`, which holds an event, until it is empty, the walk ends or the limit stops
// the simulation. A Simulate may append to `due` (an event for now) but to no other block of
// it, so the run of the head block is walked with its end read anew after every event.
template <bool OBSERVED>
void CSimulator::Queue::DeliverDue(CSimulator& sim, Bucket& due) {
    for (;;) {
        Block* block = due.head;
        std::uint32_t i = block->begin;
        while (i < block->end) {
            if (sim.m_bOverBudget) [[unlikely]] {
                block->begin = i;
                return;
            }
            CSimTarget* target = block->targets[i];
            // The target of a later event is fetched while this one runs.
            if (i + PREFETCH_DISTANCE < block->end)
                __builtin_prefetch(block->targets[i + PREFETCH_DISTANCE]);
            ++i;
            if constexpr (OBSERVED)
                sim.m_observer(target, sim.m_nTime);
            if (i < block->end || block->next != nullptr) [[likely]] {
                target->Simulate(&sim);
                ++delivered;
                continue;
            }
            // The queue's last due event: a walk over the whole queue in scheduling order ends
            // after the queue's last event, so what that event's Simulate schedules for now is
            // left for a later Deliver.
            const std::uint64_t postedBefore = nextSeq;
            target->Simulate(&sim);
            ++delivered;
            if ((i < block->end || block->next != nullptr) &&
                !AnyScheduledBetween(block->seqs[i - 1], postedBefore)) {
                block->begin = i;
                return;
            }
        }
        due.head = block->next;
        FreeBlock(block);
        if (due.head == nullptr) {
            due.tail = &g_noRoom;
            return;
        }
    }
}

// Every pending entry in one array, bucket after bucket; each bucket is known by where it is
// (a wheel slot, a later time, or the past) and how many entries it holds.
class CSimulator::CState {
public:
    struct Entry {
        CSimTarget* target;
        std::uint64_t seq;
    };
    int time = 0;
    unsigned random = 0;
    std::uint64_t nextSeq = 0;
    std::uint64_t delivered = 0;
    bool overBudget = false;
    std::vector<Entry> entries;
    std::vector<std::pair<int, std::uint32_t>> wheel;
    std::vector<std::pair<int, std::uint32_t>> later;
    std::uint32_t stale = 0;
};

namespace {

std::uint32_t AppendEntries(const Bucket& bucket, std::vector<CSimulator::CState::Entry>& entries) {
    const std::size_t before = entries.size();
    for (const Block* block = bucket.head; block != nullptr; block = block->next) {
        for (std::uint32_t i = block->begin; i < block->end; ++i)
            entries.push_back({block->targets[i], block->seqs[i]});
    }
    return static_cast<std::uint32_t>(entries.size() - before);
}

}  // namespace

std::shared_ptr<const CSimulator::CState> CSimulator::SaveState() const {
    Queue& q = *m_pQueue;
    auto state = std::make_shared<CState>();
    state->time = m_nTime;
    state->random = RandomState();
    state->nextSeq = q.nextSeq;
    state->delivered = q.delivered;
    state->overBudget = m_bOverBudget;
    state->entries.reserve(q.Pending());
    for (int slot = 0; slot < WHEEL_SIZE; ++slot) {
        if (!q.wheel[slot].Empty())
            state->wheel.emplace_back(slot, AppendEntries(q.wheel[slot], state->entries));
    }
    for (const auto& [time, bucket] : q.later)
        state->later.emplace_back(time, AppendEntries(bucket, state->entries));
    state->stale = AppendEntries(q.stale, state->entries);
    return state;
}

void CSimulator::RestoreState(const CState& state) {
    delete m_pQueue;
    m_pQueue = new Queue;
    Queue& q = *m_pQueue;
    m_nTime = state.time;
    SeedRandom(state.random);
    q.nextSeq = state.nextSeq;
    q.delivered = state.delivered;
    q.discarded = state.nextSeq - state.delivered - state.entries.size();
    m_bOverBudget = state.overBudget;
    const CState::Entry* entry = state.entries.data();
    const auto fill = [&q, &entry](Bucket& bucket, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i, ++entry)
            q.Append(bucket, entry->target, entry->seq);
    };
    for (const auto& [slot, count] : state.wheel) fill(q.wheel[slot], count);
    for (const auto& [time, count] : state.later) fill(q.later[time], count);
    fill(q.stale, state.stale);
}

std::size_t CSimulator::GetStateBytes(const CState& state) {
    return sizeof(CState) + state.entries.capacity() * sizeof(CState::Entry) +
           (state.wheel.capacity() + state.later.capacity()) * sizeof(state.wheel[0]);
}

CSimulator::CSimulator() : m_pQueue(new Queue) {
    SeedRandom(1);
}

CSimulator::~CSimulator() {
    delete m_pQueue;
}

void CSimulator::Advance() {
    Queue& q = *m_pQueue;
    if (q.Pending() == 0 || m_bOverBudget)
        return;
    q.Splice(q.stale, q.wheel[m_nTime & WHEEL_MASK]);
    ++m_nTime;
    // The slot just left over now stands for the last time of the wheel.
    const std::int64_t entering = static_cast<std::int64_t>(m_nTime) + WHEEL_SIZE - 1;
    if (!q.later.empty() && q.later.begin()->first == entering) {
        q.wheel[entering & WHEEL_MASK] = q.later.begin()->second;
        q.later.erase(q.later.begin());
    }
}

bool CSimulator::Deliver() {
    Queue& q = *m_pQueue;
    Bucket& due = q.wheel[m_nTime & WHEEL_MASK];
    if (due.Empty() || m_bOverBudget)
        return false;
    // Without an observer the loop has no test for one.
    if (m_observer) {
        q.DeliverDue<true>(*this, due);
    } else {
        q.DeliverDue<false>(*this, due);
    }
    return true;
}

int CSimulator::Run(int ticks) {
    Queue& q = *m_pQueue;
    const int asked = ticks;
    while (ticks > 0 && q.Pending() > 0 && !m_bOverBudget) {
        // The steps that would find nothing due only move the clock and leave what was due
        // now among the past events, as Advance does.
        if (const int idle = q.IdleAfter(m_nTime, ticks - 1); idle > 0) {
            q.Splice(q.stale, q.wheel[m_nTime & WHEEL_MASK]);
            m_nTime += idle;
            q.Refill(m_nTime);
            ticks -= idle;
        }
        Advance();
        Deliver();
        --ticks;
    }
    // Without pending events the remaining steps change nothing.
    return m_bOverBudget ? asked - ticks : asked;
}

void CSimulator::Post(const CSimEvent& event) {
    Queue& q = *m_pQueue;
    if (q.Pending() >= m_nEventLimit) [[unlikely]] {
        m_bOverBudget = true;
        return;
    }
    // One unsigned compare for "not before now and inside the wheel".
    const auto ahead = static_cast<std::uint64_t>(std::int64_t{event.time} - m_nTime);
    Bucket& bucket =
        ahead < WHEEL_SIZE ? q.wheel[event.time & WHEEL_MASK] : q.FarBucket(event.time, m_nTime);
    q.Append(bucket, event.target, q.nextSeq++);
}

std::size_t CSimulator::GetPendingCount() const {
    return m_pQueue->Pending();
}

std::uint64_t CSimulator::GetDeliveredCount() const {
    return m_pQueue->delivered;
}

std::size_t CSimulator::GetQueueBytes() const {
    const Queue& q = *m_pQueue;
    // A map node holds the key and bucket plus three links and a colour.
    constexpr std::size_t laterNode = sizeof(std::pair<const int, Bucket>) + 4 * sizeof(void*);
    return sizeof(Queue) + q.chunks.size() * CHUNK_BLOCKS * sizeof(Block) +
           q.chunks.capacity() * sizeof(std::unique_ptr<Block[]>) + q.later.size() * laterNode;
}

void CSimulator::DiscardEvents(const std::function<bool(const CSimTarget*)>& doomed) {
    Queue& q = *m_pQueue;
    std::vector<CState::Entry> kept;
    q.ForEachBucket([&](Bucket& bucket) {
        kept.clear();
        for (Block* block = bucket.head; block != nullptr;) {
            for (std::uint32_t i = block->begin; i < block->end; ++i) {
                if (doomed(block->targets[i])) {
                    ++q.discarded;
                } else {
                    kept.push_back({block->targets[i], block->seqs[i]});
                }
            }
            Block* next = block->next;
            q.FreeBlock(block);
            block = next;
        }
        bucket = Bucket{};
        for (const CState::Entry& entry : kept) q.Append(bucket, entry.target, entry.seq);
    });
    std::erase_if(q.later, [](const auto& entry) { return entry.second.Empty(); });
}
