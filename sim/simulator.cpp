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

constexpr std::uint32_t NIL = 0xFFFFFFFFu;

// Times from now up to now + WHEEL_SIZE - 1 each own one slot of the wheel; later times wait
// in a map keyed by time until the wheel reaches them.
constexpr int WHEEL_BITS = 10;
constexpr int WHEEL_SIZE = 1 << WHEEL_BITS;
constexpr int WHEEL_MASK = WHEEL_SIZE - 1;

struct Entry {
    CSimTarget* target;
    std::uint64_t seq;  // position in the order of scheduling
};

// A bucket's events lie in a chain of blocks, each holding a run [begin, end) of entries, so
// delivery reads memory in order and no event costs an allocation.
constexpr std::uint16_t BLOCK_ENTRIES = 16;
struct Block {
    Entry entries[BLOCK_ENTRIES];
    std::uint32_t next;
    std::uint16_t begin;
    std::uint16_t end;
};

// Blocks come from fixed-size chunks, so they never move while events are delivered.
constexpr int CHUNK_BITS = 8;
constexpr std::uint32_t CHUNK_BLOCKS = 1u << CHUNK_BITS;
constexpr std::uint32_t CHUNK_MASK = CHUNK_BLOCKS - 1;

// The events due at one time, first in first out.
struct Bucket {
    std::uint32_t head = NIL;
    std::uint32_t tail = NIL;
    bool Empty() const { return head == NIL; }
};

}  // namespace

struct CSimulator::Queue {
    std::vector<std::unique_ptr<Block[]>> chunks;
    std::uint32_t freeBlocks = NIL;
    std::uint32_t highWater = 0;
    std::size_t pending = 0;
    std::uint64_t delivered = 0;
    std::uint64_t nextSeq = 0;
    std::array<Bucket, WHEEL_SIZE> wheel;
    std::map<int, Bucket> later;
    // Events due before now: they are never delivered but stay pending.
    Bucket stale;

    Block& At(std::uint32_t index) { return chunks[index >> CHUNK_BITS][index & CHUNK_MASK]; }

    std::uint32_t NewBlock() {
        std::uint32_t index;
        if (freeBlocks != NIL) {
            index = freeBlocks;
            freeBlocks = At(index).next;
        } else {
            if ((highWater & CHUNK_MASK) == 0) {
                chunks.push_back(std::make_unique<Block[]>(CHUNK_BLOCKS));
            }
            index = highWater++;
        }
        Block& block = At(index);
        block.next = NIL;
        block.begin = 0;
        block.end = 0;
        return index;
    }

    void FreeBlock(std::uint32_t index) {
        At(index).next = freeBlocks;
        freeBlocks = index;
    }

    void Append(Bucket& bucket, const Entry& entry) {
        if (bucket.Empty()) {
            bucket.head = bucket.tail = NewBlock();
        } else if (At(bucket.tail).end == BLOCK_ENTRIES) {
            const std::uint32_t block = NewBlock();
            At(bucket.tail).next = block;
            bucket.tail = block;
        }
        Block& tail = At(bucket.tail);
        tail.entries[tail.end++] = entry;
    }

    // Takes the first entry off a bucket that has one.
    void PopFront(Bucket& bucket) {
        Block& head = At(bucket.head);
        if (++head.begin < head.end)
            return;
        const std::uint32_t emptied = bucket.head;
        bucket.head = head.next;
        if (bucket.head == NIL)
            bucket.tail = NIL;
        FreeBlock(emptied);
    }

    void Splice(Bucket& to, Bucket& from) {
        if (from.Empty())
            return;
        if (to.Empty()) {
            to.head = from.head;
        } else {
            At(to.tail).next = from.head;
        }
        to.tail = from.tail;
        from = Bucket{};
    }

    Bucket& BucketFor(int time, int now) {
        if (time < now)
            return stale;
        if (static_cast<std::int64_t>(time) - now < WHEEL_SIZE)
            return wheel[time & WHEEL_MASK];
        return later[time];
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
            for (std::uint32_t b = bucket.head; b != NIL && !found; b = At(b).next) {
                const Block& block = At(b);
                for (int i = block.begin; i < block.end && !found; ++i) {
                    found = block.entries[i].seq > seq && block.entries[i].seq < before;
                }
            }
        });
        return found;
    }
};

// Every pending entry in one array, bucket after bucket; each bucket is known by where it is
// (a wheel slot, a later time, or the past) and how many entries it holds.
class CSimulator::CState {
public:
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

template <typename Q, typename B>
std::uint32_t AppendEntries(Q& q, const B& bucket, std::vector<Entry>& entries) {
    const std::size_t before = entries.size();
    for (std::uint32_t b = bucket.head; b != NIL; b = q.At(b).next) {
        const Block& block = q.At(b);
        entries.insert(entries.end(), block.entries + block.begin, block.entries + block.end);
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
    state->entries.reserve(q.pending);
    for (int slot = 0; slot < WHEEL_SIZE; ++slot) {
        if (!q.wheel[slot].Empty())
            state->wheel.emplace_back(slot, AppendEntries(q, q.wheel[slot], state->entries));
    }
    for (const auto& [time, bucket] : q.later)
        state->later.emplace_back(time, AppendEntries(q, bucket, state->entries));
    state->stale = AppendEntries(q, q.stale, state->entries);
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
    m_bOverBudget = state.overBudget;
    q.pending = state.entries.size();
    const Entry* entry = state.entries.data();
    const auto fill = [&q, &entry](Bucket& bucket, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) q.Append(bucket, *entry++);
    };
    for (const auto& [slot, count] : state.wheel) fill(q.wheel[slot], count);
    for (const auto& [time, count] : state.later) fill(q.later[time], count);
    fill(q.stale, state.stale);
}

std::size_t CSimulator::GetStateBytes(const CState& state) {
    return sizeof(CState) + state.entries.capacity() * sizeof(Entry) +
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
    if (q.pending == 0 || m_bOverBudget)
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
    bool delivered = false;
    while (!due.Empty() && !m_bOverBudget) {
        const Block& head = q.At(due.head);
        const Entry entry = head.entries[head.begin];
        // The targets of the next events are fetched while this one runs.
        if (head.begin + 4 < head.end)
            __builtin_prefetch(head.entries[head.begin + 4].target);
        const bool lastDue = due.head == due.tail && head.begin + 1 == head.end;
        const std::uint64_t postedBefore = q.nextSeq;
        if (m_observer)
            m_observer(entry.target, m_nTime);
        entry.target->Simulate(this);
        q.PopFront(due);
        --q.pending;
        ++q.delivered;
        delivered = true;
        // A walk over the whole queue in scheduling order ends after the queue's last event:
        // what that event's Simulate schedules for now is left for a later Deliver.
        if (lastDue && !due.Empty() && !q.AnyScheduledBetween(entry.seq, postedBefore))
            break;
    }
    return delivered;
}

int CSimulator::Run(int ticks) {
    Queue& q = *m_pQueue;
    const int asked = ticks;
    while (ticks > 0 && q.pending > 0 && !m_bOverBudget) {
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
    if (q.pending >= m_nEventLimit) {
        m_bOverBudget = true;
        return;
    }
    q.Append(q.BucketFor(event.time, m_nTime), Entry{event.target, q.nextSeq++});
    ++q.pending;
}

std::size_t CSimulator::GetPendingCount() const {
    return m_pQueue->pending;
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
    std::vector<Entry> kept;
    q.ForEachBucket([&](Bucket& bucket) {
        kept.clear();
        for (std::uint32_t b = bucket.head; b != NIL;) {
            const Block& block = q.At(b);
            for (int i = block.begin; i < block.end; ++i) {
                if (doomed(block.entries[i].target)) {
                    --q.pending;
                } else {
                    kept.push_back(block.entries[i]);
                }
            }
            const std::uint32_t next = block.next;
            q.FreeBlock(b);
            b = next;
        }
        bucket = Bucket{};
        for (const Entry& entry : kept) q.Append(bucket, entry);
    });
    std::erase_if(q.later, [](const auto& entry) { return entry.second.Empty(); });
}

void CSimulator::RetargetEvents(const std::function<CSimTarget*(CSimTarget*)>& map) {
    Queue& q = *m_pQueue;
    q.ForEachBucket([&](Bucket& bucket) {
        for (std::uint32_t b = bucket.head; b != NIL; b = q.At(b).next) {
            Block& block = q.At(b);
            for (int i = block.begin; i < block.end; ++i)
                block.entries[i].target = map(block.entries[i].target);
        }
    });
}
