#pragma once

#include <functional>
#include <iterator>
#include <list>

#include "sim/simevent.h"
#include "sim/simtarget.h"

// The straightforward event queue: one list in scheduling order, scanned whole by every
// Deliver. The bucketed simulator must deliver exactly what this one delivers.
class CLinearQueue {
public:
    void Advance() {
        if (!m_events.empty())
            ++m_nTime;
    }

    // Walks from the head; each node's successor is taken before its event runs, so the walk
    // reaches what the events append unless the node was the last one (its successor is the
    // end, which stays the end).
    bool Deliver() {
        bool delivered = false;
        for (auto it = m_events.begin(); it != m_events.end();) {
            auto next = std::next(it);
            if (it->time == m_nTime) {
                it->target->Simulate(nullptr);
                m_events.erase(it);
                delivered = true;
            }
            it = next;
        }
        return delivered;
    }

    void Post(const CSimEvent& event) { m_events.push_back(event); }
    std::size_t GetPendingCount() const { return m_events.size(); }
    void DiscardEvents(const std::function<bool(const CSimTarget*)>& doomed) {
        m_events.remove_if([&](const CSimEvent& e) { return doomed(e.target); });
    }

    int m_nTime = 0;

private:
    std::list<CSimEvent> m_events;
};
