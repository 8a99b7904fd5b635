#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "timeline/simsnapshot.h"

class CComponent;
class CSimulator;

// Going back in time in a running simulation. While it runs, the whole circuit is saved now
// and then (a checkpoint), and the clicks in between are kept; any earlier time is then shown
// by going back to the checkpoint before it and simulating forward again to it. The present
// is saved first and put back on return, so the simulation goes on as if never paused.
// Memory is bounded: the oldest checkpoints go, and with them how far back one can go.
class CSimRewind {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{256} << 20;
    // A checkpoint after this many delivered events, or after twice as many as the circuit has
    // state fields when that is more: going back simulates no more than that again, and saving
    // the state costs a few percent of the simulation at most.
    static constexpr std::uint64_t kEventsPerCheckpoint = 40'000;

    // `eventsPerCheckpoint` 0 chooses the distance above; tests give one of their own.
    explicit CSimRewind(std::size_t maxBytes = kDefaultBytes,
                        std::uint64_t eventsPerCheckpoint = 0);

    // A new simulation of `level` begins (or the circuit changed): the only checkpoint is now.
    void Start(CComponent* level, const CSimulator& sim);
    void Clear();
    bool IsActive() const { return m_pLayout != nullptr; }

    // After every step of the running simulation, and after every click of it.
    void AfterStep(const CSimulator& sim);
    void AfterClick(CComponent* target, const CSimulator& sim);

    // How far back one can go.
    int GetEarliestTime() const;
    bool IsInPast() const { return m_present.has_value(); }
    // The time shown while in the past.
    int GetShownTime() const { return m_nShownTime; }

    // Shows the circuit as it was at the end of `time` (at least the earliest time); a time at
    // or after the present returns to it. False when nothing can be shown.
    bool ShowTime(CSimulator& sim, int time);
    void ReturnToPresent(CSimulator& sim);

    std::size_t GetBytes() const { return m_nBytes; }
    std::size_t GetCheckpointCount() const { return m_checkpoints.size(); }

private:
    struct Click {
        CComponent* target;
        int time;
        // The bits a click left on a switch row (set before the click's evaluation): going
        // back sets them again, as the click on one bit or the value typed did.
        std::uint64_t bits;
    };
    struct Checkpoint {
        CSimSnapshot snapshot;
        std::uint64_t delivered;
        // The clicks after this checkpoint and before the next, in order.
        std::vector<Click> clicks;
    };

    void AddCheckpoint(const CSimulator& sim);
    // From the checkpoint's state, simulates with its clicks up to the end of `time`.
    void Replay(const Checkpoint& checkpoint, CSimulator& sim, int time) const;

    std::size_t m_nMaxBytes;
    std::uint64_t m_nEventsPerCheckpoint;
    std::size_t m_nBytes = 0;
    std::unique_ptr<CSimStateLayout> m_pLayout;
    std::uint64_t m_nCheckpointDistance = 0;
    std::deque<Checkpoint> m_checkpoints;
    std::optional<CSimSnapshot> m_present;
    int m_nShownTime = 0;
};
