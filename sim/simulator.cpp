#include "sim/simulator.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/component.h"
#include "sim/random.h"

namespace {

constexpr std::uint32_t NIL = 0xFFFFFFFFu;

// Times from now up to now + WHEEL_SIZE - 1 each own one slot of the wheel; later times wait
// in a map keyed by time until the wheel reaches them.
constexpr int WHEEL_BITS = 10;
constexpr int WHEEL_SIZE = 1 << WHEEL_BITS;
constexpr int WHEEL_MASK = WHEEL_SIZE - 1;

// Cells come from fixed-size chunks, so they never move and no event costs an allocation.
constexpr int CHUNK_BITS = 12;
constexpr std::uint32_t CHUNK_SIZE = 1u << CHUNK_BITS;
constexpr std::uint32_t CHUNK_MASK = CHUNK_SIZE - 1;

struct Cell {
    CComponent* target;
    std::uint64_t seq;  // position in the order of scheduling
    std::uint32_t next;
};

// The events due at one time, first in first out.
struct Bucket {
    std::uint32_t head = NIL;
    std::uint32_t tail = NIL;
    bool Empty() const { return head == NIL; }
};

}  // namespace

struct CSimulator::Queue {
    std::vector<std::unique_ptr<Cell[]>> chunks;
    std::uint32_t freeList = NIL;
    std::uint32_t highWater = 0;
    std::size_t pending = 0;
    std::uint64_t nextSeq = 0;
    std::array<Bucket, WHEEL_SIZE> wheel;
    std::map<int, Bucket> later;
    // Events due before now: they are never delivered but stay pending.
    Bucket stale;

    Cell& At(std::uint32_t index) { return chunks[index >> CHUNK_BITS][index & CHUNK_MASK]; }

    std::uint32_t Allocate() {
        if (freeList != NIL) {
            const std::uint32_t index = freeList;
            freeList = At(index).next;
            return index;
        }
        if ((highWater & CHUNK_MASK) == 0)
            chunks.push_back(std::make_unique<Cell[]>(CHUNK_SIZE));
        return highWater++;
    }

    void Release(std::uint32_t index) {
        At(index).next = freeList;
        freeList = index;
    }

    void Append(Bucket& bucket, std::uint32_t index) {
        if (bucket.Empty()) {
            bucket.head = index;
        } else {
            At(bucket.tail).next = index;
        }
        bucket.tail = index;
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

    template <typename F>
    void ForEachBucket(F&& f) {
        for (Bucket& bucket : wheel) f(bucket);
        for (auto& [time, bucket] : later) f(bucket);
        f(stale);
    }

    // Whether some pending event was scheduled after `seq` and before `before`.
    bool AnyScheduledBetween(std::uint64_t seq, std::uint64_t before) {
        bool found = false;
        ForEachBucket([&](Bucket& bucket) {
            for (std::uint32_t i = bucket.head; i != NIL && !found; i = At(i).next) {
                const std::uint64_t s = At(i).seq;
                if (s > seq) {
                    found = s < before;
                    break;
                }
            }
        });
        return found;
    }
};

CSimulator::CSimulator() : m_pQueue(new Queue) {
    SeedRandom(1);
}

CSimulator::~CSimulator() {
    delete m_pQueue;
}

void CSimulator::Advance() {
    Queue& q = *m_pQueue;
    if (q.pending == 0)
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
    while (!due.Empty()) {
        const std::uint32_t index = due.head;
        const Cell cell = q.At(index);
        const std::uint64_t postedBefore = q.nextSeq;
        cell.target->Simulate(this);
        due.head = q.At(index).next;
        if (due.Empty())
            due.tail = NIL;
        q.Release(index);
        --q.pending;
        delivered = true;
        // A walk over the whole queue in scheduling order ends after the queue's last event:
        // what that event's Simulate schedules for now is left for a later Deliver.
        if (cell.next == NIL && !due.Empty() && !q.AnyScheduledBetween(cell.seq, postedBefore)) {
            break;
        }
    }
    return delivered;
}

void CSimulator::Post(const CSimEvent& event) {
    Queue& q = *m_pQueue;
    const std::uint32_t index = q.Allocate();
    q.At(index) = Cell{event.target, q.nextSeq++, NIL};
    q.Append(q.BucketFor(event.time, m_nTime), index);
    ++q.pending;
}

std::size_t CSimulator::GetPendingCount() const {
    return m_pQueue->pending;
}

std::size_t CSimulator::GetQueueBytes() const {
    const Queue& q = *m_pQueue;
    // A map node holds the key and bucket plus three links and a colour.
    constexpr std::size_t laterNode = sizeof(std::pair<const int, Bucket>) + 4 * sizeof(void*);
    return sizeof(Queue) + q.chunks.size() * CHUNK_SIZE * sizeof(Cell) +
           q.chunks.capacity() * sizeof(std::unique_ptr<Cell[]>) + q.later.size() * laterNode;
}

void CSimulator::DiscardEvents(const std::function<bool(const CComponent*)>& doomed) {
    Queue& q = *m_pQueue;
    q.ForEachBucket([&](Bucket& bucket) {
        Bucket kept;
        for (std::uint32_t i = bucket.head; i != NIL;) {
            const std::uint32_t next = q.At(i).next;
            if (doomed(q.At(i).target)) {
                q.Release(i);
                --q.pending;
            } else {
                q.At(i).next = NIL;
                q.Append(kept, i);
            }
            i = next;
        }
        bucket = kept;
    });
    std::erase_if(q.later, [](const auto& entry) { return entry.second.Empty(); });
}
