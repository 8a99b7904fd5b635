#include "sim/eventqueue.h"

#include <algorithm>
#include <bit>

#include "sim/simtarget.h"
#include "sim/simulator.h"

CEventQueue::Block* CEventQueue::CarveBlock() {
    if (m_nChunkUsed == CHUNK_BLOCKS) {
        m_chunks.push_back(std::make_unique<Block[]>(CHUNK_BLOCKS));
        m_nChunkUsed = 0;
    }
    return &m_chunks.back()[m_nChunkUsed++];
}

// Inline in Grow: a time's first event takes a block, and nearly always a freed one.
inline CEventQueue::Block* CEventQueue::NewBlock() {
    Block* block = m_pFreeBlocks;
    if (block != nullptr) [[likely]] {
        m_pFreeBlocks = block->next;
    } else {
        block = CarveBlock();
    }
    block->next = nullptr;
    block->begin = 0;
    block->end = 0;
    return block;
}

void CEventQueue::FreeBlock(Block* block) {
    block->next = m_pFreeBlocks;
    m_pFreeBlocks = block;
}

inline CEventQueue::Block* CEventQueue::Grow(Bucket& bucket) {
    Block* block = NewBlock();
    if (bucket.Empty()) {
        bucket.head = block;
    } else {
        bucket.tail->next = block;
    }
    bucket.tail = block;
    return block;
}

inline void CEventQueue::Append(Bucket& bucket, CSimTarget* target, std::uint64_t seq) {
    Block* tail = bucket.tail;
    if (tail->end == BLOCK_ENTRIES)
        tail = Grow(bucket);
    Put(tail, target, seq);
}

void CEventQueue::PostAnywhere(CSimTarget* target, int time, int now) {
    if (m_nNextSeq == m_nCheckAt) {
        const std::size_t pending = GetPendingCount();
        if (pending >= m_nLimit) {
            m_bStopped = true;
            return;
        }
        m_nCheckAt = m_nNextSeq + (m_nLimit - pending);
    }
    if (std::int64_t{time} - now >= WHEEL_SIZE) {
        Append(m_later[time], target, m_nNextSeq++);
    } else if (time < now) {
        Append(m_stale, target, m_nNextSeq++);
    } else {
        // An empty bucket's tail is the block without room, so its first event comes here.
        Append(m_wheel[time & WHEEL_MASK], target, m_nNextSeq++);
        MarkOccupied(time & WHEEL_MASK);
    }
}

void CEventQueue::Splice(Bucket& to, Bucket& from) {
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

template <typename F>
void CEventQueue::ForEachBucket(F&& f) {
    for (Bucket& bucket : m_wheel) f(bucket);
    for (auto& [time, bucket] : m_later) f(bucket);
    f(m_stale);
}

bool CEventQueue::AnyScheduledBetween(std::uint64_t seq, std::uint64_t before) {
    // Every entry is looked at: the list of past events joins whole buckets and is not in
    // scheduling order. Only a Simulate that schedules for now brings this about.
    bool found = false;
    ForEachBucket([&](Bucket& bucket) {
        for (const Block* block = bucket.head; block != nullptr && !found; block = block->next) {
            for (std::uint32_t i = block->begin; i < block->end && !found; ++i)
                found = block->seqs[i] > seq && block->seqs[i] < before;
        }
    });
    return found;
}

// A Simulate may append to `due` (an event for now) but change no other block of it, so the
// head block's run is walked with its end read anew after every event.
template <bool OBSERVED>
inline void CEventQueue::DeliverDue(CSimulator* sim,
                                    const std::function<void(const CSimTarget*, int)>& observer,
                                    Bucket& due) {
    for (;;) {
        Block* block = due.head;
        std::uint32_t i = block->begin;
        while (i < block->end) {
            if (m_bStopped) [[unlikely]] {
                block->begin = i;
                return;
            }
            CSimTarget* target = block->targets[i];
            // The target of a later event is fetched while this one runs.
            __builtin_prefetch(block->targets[i + PREFETCH_DISTANCE]);
            ++i;
            if constexpr (OBSERVED)
                observer(target, sim->m_nTime);
            if (i < block->end || block->next != nullptr) [[likely]] {
                target->Simulate(sim);
                ++m_nDelivered;
                continue;
            }
            // The queue's last due event: a walk over the whole queue in scheduling order ends
            // after the queue's last event, so what that event's Simulate schedules for now is
            // left for a later Deliver.
            const std::uint64_t postedBefore = m_nNextSeq;
            target->Simulate(sim);
            ++m_nDelivered;
            if (i < block->end || block->next != nullptr) {
                block->begin = i;
                if (!AnyScheduledBetween(block->seqs[i - 1], postedBefore))
                    return;
            }
        }
        due.head = block->next;
        FreeBlock(block);
        if (due.head == nullptr) {
            due.tail = &s_noRoom;
            return;
        }
    }
}

void CEventQueue::Deliver(CSimulator* sim,
                          const std::function<void(const CSimTarget*, int)>& observer) {
    const int slot = sim->m_nTime & WHEEL_MASK;
    Bucket& due = m_wheel[slot];
    // Without an observer the loop has no test for one.
    if (observer) {
        DeliverDue<true>(sim, observer, due);
    } else {
        DeliverDue<false>(sim, observer, due);
    }
    if (due.Empty())
        MarkEmpty(slot);
}

template <bool OBSERVED>
int CEventQueue::RunSteps(CSimulator* sim,
                          const std::function<void(const CSimTarget*, int)>& observer, int ticks,
                          std::size_t pauseAt) {
    const int asked = ticks;
    while (ticks > 0 && GetPendingCount() > 0 && !m_bStopped) {
        // The steps that would find nothing due only move the clock and leave what was due
        // now among the past events, as Advance does.
        const int steps = 1 + IdleAfter(sim->m_nTime, ticks - 1);
        Skip(sim->m_nTime, steps);
        sim->m_nTime += steps;
        ticks -= steps;
        const int slot = sim->m_nTime & WHEEL_MASK;
        Bucket& due = m_wheel[slot];
        if (!due.Empty()) {
            DeliverDue<OBSERVED>(sim, observer, due);
            if (due.Empty())
                MarkEmpty(slot);
        }
        if (GetPendingCount() >= pauseAt)
            return asked - ticks;
    }
    // Without pending events the remaining steps change nothing.
    return m_bStopped ? asked - ticks : asked;
}

int CEventQueue::Run(CSimulator* sim, const std::function<void(const CSimTarget*, int)>& observer,
                     int ticks, std::size_t pauseAt) {
    return observer ? RunSteps<true>(sim, observer, ticks, pauseAt)
                    : RunSteps<false>(sim, observer, ticks, pauseAt);
}

void CEventQueue::RecountOccupied() {
    m_occupied.fill(0);
    for (int slot = 0; slot < WHEEL_SIZE; ++slot) {
        if (!m_wheel[slot].Empty())
            MarkOccupied(slot);
    }
}

void CEventQueue::Move(int now, int idle) {
    Splice(m_stale, m_wheel[now & WHEEL_MASK]);
    MarkEmpty(now & WHEEL_MASK);
    const std::int64_t last = std::int64_t{now} + idle + WHEEL_SIZE - 1;
    // The slots left over now stand for the last times of the wheel.
    while (!m_later.empty() && m_later.begin()->first <= last) {
        m_wheel[m_later.begin()->first & WHEEL_MASK] = m_later.begin()->second;
        MarkOccupied(m_later.begin()->first & WHEEL_MASK);
        m_later.erase(m_later.begin());
    }
}

int CEventQueue::IdleSpan(int now, int limit) const {
    const int span = std::min(limit, WHEEL_SIZE - 1);
    // From now + 1 on, each word's bits from the first slot still to look at; the slot of
    // now itself would lie at now + WHEEL_SIZE, beyond the span.
    for (int d = 1; d <= span;) {
        const int slot = (now + d) & WHEEL_MASK;
        const std::uint64_t bits = m_occupied[slot >> 6] >> (slot & 63);
        if (bits != 0) {
            const int found = d + std::countr_zero(bits);
            if (found <= span)
                return found - 1;
            break;
        }
        d += 64 - (slot & 63);
    }
    if (span < limit && !m_later.empty())
        return static_cast<int>(std::min<std::int64_t>(limit, m_later.begin()->first - now - 1));
    return limit;
}

std::size_t CEventQueue::GetBytes() const {
    // A map node holds the key and bucket plus three links and a colour.
    constexpr std::size_t laterNode = sizeof(std::pair<const int, Bucket>) + 4 * sizeof(void*);
    return sizeof(CEventQueue) + m_chunks.size() * CHUNK_BLOCKS * sizeof(Block) +
           m_chunks.capacity() * sizeof(std::unique_ptr<Block[]>) + m_later.size() * laterNode;
}

void CEventQueue::Discard(const std::function<bool(const CSimTarget*)>& doomed) {
    std::vector<CEntry> kept;
    ForEachBucket([&](Bucket& bucket) {
        kept.clear();
        for (Block* block = bucket.head; block != nullptr;) {
            for (std::uint32_t i = block->begin; i < block->end; ++i) {
                if (doomed(block->targets[i])) {
                    ++m_nDiscarded;
                } else {
                    kept.push_back({block->targets[i], block->seqs[i]});
                }
            }
            Block* next = block->next;
            FreeBlock(block);
            block = next;
        }
        bucket = Bucket{};
        for (const CEntry& entry : kept) Append(bucket, entry.target, entry.seq);
    });
    std::erase_if(m_later, [](const auto& entry) { return entry.second.Empty(); });
    RecountOccupied();
}

void CEventQueue::Retarget(const std::function<CSimTarget*(CSimTarget*)>& map) {
    ForEachBucket([&](Bucket& bucket) {
        for (Block* block = bucket.head; block != nullptr; block = block->next) {
            for (std::uint32_t i = block->begin; i < block->end; ++i)
                block->targets[i] = map(block->targets[i]);
        }
    });
}

std::uint32_t CEventQueue::AppendEntries(const Bucket& bucket, std::vector<CEntry>& entries) {
    const std::size_t before = entries.size();
    for (const Block* block = bucket.head; block != nullptr; block = block->next) {
        for (std::uint32_t i = block->begin; i < block->end; ++i)
            entries.push_back({block->targets[i], block->seqs[i]});
    }
    return static_cast<std::uint32_t>(entries.size() - before);
}

CEventQueue::CContents CEventQueue::Save() const {
    CContents contents;
    contents.stopped = m_bStopped;
    contents.nextSeq = m_nNextSeq;
    contents.delivered = m_nDelivered;
    contents.entries.reserve(GetPendingCount());
    for (int slot = 0; slot < WHEEL_SIZE; ++slot) {
        if (!m_wheel[slot].Empty())
            contents.wheel.emplace_back(slot, AppendEntries(m_wheel[slot], contents.entries));
    }
    for (const auto& [time, bucket] : m_later)
        contents.later.emplace_back(time, AppendEntries(bucket, contents.entries));
    contents.stale = AppendEntries(m_stale, contents.entries);
    return contents;
}

void CEventQueue::Restore(const CContents& contents) {
    m_wheel.fill(Bucket{});
    m_later.clear();
    m_stale = Bucket{};
    m_chunks.clear();
    m_pFreeBlocks = nullptr;
    m_nChunkUsed = CHUNK_BLOCKS;
    m_bStopped = contents.stopped;
    m_nNextSeq = contents.nextSeq;
    m_nDelivered = contents.delivered;
    m_nDiscarded = contents.nextSeq - contents.delivered - contents.entries.size();
    m_nCheckAt = m_nNextSeq;
    const CEntry* entry = contents.entries.data();
    const auto fill = [this, &entry](Bucket& bucket, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i, ++entry)
            Append(bucket, entry->target, entry->seq);
    };
    for (const auto& [slot, count] : contents.wheel) fill(m_wheel[slot], count);
    for (const auto& [time, count] : contents.later) fill(m_later[time], count);
    fill(m_stale, contents.stale);
    RecountOccupied();
}
