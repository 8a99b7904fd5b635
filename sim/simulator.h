#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "sim/eventqueue.h"
#include "sim/random.h"
#include "sim/simevent.h"

class CSimTarget;

// Pending events the simulator holds unless told otherwise: room for a million-gate circuit
// under a clock many times over, and about 300 MB of queue at the most.
constexpr std::size_t DEFAULT_EVENT_LIMIT = std::size_t{1} << 24;

// The simulated clock and the queue of wake-up events. Events due at the same time are
// delivered in the order they were scheduled.
//
// The queue holds at most an event limit of pending events. A Post beyond it is dropped and
// the simulator stops: from then on Advance and Deliver do nothing, so a runaway circuit ends
// with its levels as they were and the caller reports it.
class CSimulator {
public:
    // Time 0, no events, and its own generator at seed 1.
    CSimulator();
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // One time unit on, but only while events are pending.
    void Advance() {
        if (m_queue.GetPendingCount() == 0 || m_queue.IsStopped())
            return;
        m_queue.Skip(m_nTime, 1);
        ++m_nTime;
    }
    // Moves the clock on to `time` while nothing is pending, as Advance would if something
    // were: for a caller that holds a happening of its own at a set time (a click).
    void IdleUntil(int time) {
        if (m_queue.GetPendingCount() == 0 && !m_queue.IsStopped() && time > m_nTime)
            m_nTime = time;
    }
    // Delivers every event due now; true when at least one was delivered.
    bool Deliver() {
        if (!m_queue.AnyDue(m_nTime) || m_queue.IsStopped())
            return false;
        m_queue.Deliver(this, m_observer);
        return true;
    }
    // `ticks` times Advance and Deliver, with the same result, but a span of time units at
    // which nothing is due is crossed in one jump. Returns the steps taken: `ticks`, or
    // fewer when the event limit stopped the simulation in the last of them. With `pauseAt`
    // it returns early, after the first step that leaves at least that many events pending.
    int Run(int ticks, std::size_t pauseAt = SIZE_MAX);
    // Appends an event at the tail of the queue.
    void Post(const CSimEvent& event) { m_queue.Post(event.target, event.time, m_nTime); }

    int GetTime() const { return m_nTime; }
    void SetEventLimit(std::size_t limit) { m_queue.SetLimit(limit); }
    std::size_t GetEventLimit() const { return m_queue.GetLimit(); }
    // Whether a Post found the queue full; the simulation has stopped at GetTime().
    bool IsOverBudget() const { return m_queue.IsStopped(); }
    // After an allocation failed while the simulation ran: it stops as at the event limit,
    // later events are dropped, and IsOutOfMemory tells the caller which stop it was.
    void StopOutOfMemory() {
        m_queue.Stop();
        m_bOutOfMemory = true;
    }
    bool IsOutOfMemory() const { return m_bOutOfMemory; }
    // Called with every event's target and time just before the target runs.
    void SetDeliveryObserver(std::function<void(const CSimTarget*, int)> observer) {
        m_observer = std::move(observer);
    }
    std::size_t GetPendingCount() const { return m_queue.GetPendingCount(); }
    // Events delivered since construction.
    std::uint64_t GetDeliveredCount() const { return m_queue.GetDeliveredCount(); }
    // Bytes held by the queue's own storage (blocks, buckets), for measuring its footprint.
    std::size_t GetQueueBytes() const { return m_queue.GetBytes(); }
    // Drops every pending event whose target satisfies `doomed`, keeping the others' order;
    // used before components are destroyed while a simulation runs (never from a Simulate).
    void DiscardEvents(const std::function<bool(const CSimTarget*)>& doomed) {
        m_queue.Discard(doomed);
    }
    // Replaces every pending event's target by map(target), keeping order, times and
    // counters: events move between a component and its stand-in in a simulation image.
    void RetargetEvents(const std::function<CSimTarget*(CSimTarget*)>& map) {
        m_queue.Retarget(map);
    }

    // The simulation's generator: gate and storage delays draw from it, an IC's evaluation
    // reseeds it. No other simulator in the process touches it.
    int NextRandom() { return m_random.Next(); }
    void SeedRandom(std::uint32_t seed) { m_random.Seed(seed); }
    std::uint32_t GetRandomState() const { return m_random.GetState(); }

    // Everything a simulation goes on from: time, pending events in their order, counters and
    // the generator. Restoring one makes the simulation continue exactly as it
    // would have from where it was saved.
    class CState;
    std::shared_ptr<const CState> SaveState() const;
    void RestoreState(const CState& state);
    // Bytes a saved state holds.
    static std::size_t GetStateBytes(const CState& state);

    int m_nTime = 0;

private:
    CEventQueue m_queue{DEFAULT_EVENT_LIMIT};
    bool m_bOutOfMemory = false;
    std::function<void(const CSimTarget*, int)> m_observer;
    CRandom m_random;
};
