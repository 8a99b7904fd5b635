#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "sim/simevent.h"

class CComponent;

// The simulated clock and the queue of wake-up events. Events due at the same time are
// delivered in the order they were scheduled.
class CSimulator {
public:
    // Time 0, no events, and the process-wide generator reseeded with 1.
    CSimulator();
    ~CSimulator();
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // One time unit on, but only while events are pending.
    void Advance();
    // Delivers every event due now; true when at least one was delivered.
    bool Deliver();
    // Appends an event at the tail of the queue.
    void Post(const CSimEvent& event);

    int GetTime() const { return m_nTime; }
    std::size_t GetPendingCount() const;
    // Events delivered since construction.
    std::uint64_t GetDeliveredCount() const;
    // Bytes held by the queue's own storage (cells, buckets), for measuring its footprint.
    std::size_t GetQueueBytes() const;
    // Drops every pending event whose target satisfies `doomed`, keeping the others' order;
    // used before components are destroyed while a simulation runs (never from a Simulate).
    void DiscardEvents(const std::function<bool(const CComponent*)>& doomed);

    // Everything a simulation goes on from: time, pending events in their order, counters and
    // the process-wide generator. Restoring one makes the simulation continue exactly as it
    // would have from where it was saved.
    class CState;
    std::shared_ptr<const CState> SaveState() const;
    void RestoreState(const CState& state);
    // Bytes a saved state holds.
    static std::size_t GetStateBytes(const CState& state);

    int m_nTime = 0;

private:
    struct Queue;
    Queue* m_pQueue;
};
