/*
 * Records a running simulation so that ShowTime can bring back an earlier moment. Start takes the
 * first checkpoint, AfterStep adds others as events are delivered, and AfterClick notes input on
 * the newest one. A set m_present means that the past is shown, and while it is set neither steps
 * nor clicks are recorded. The layout points into the circuit, so Start must run again after the
 * circuit changes.
 */
#include "timeline/simrewind.h"

#include <algorithm>

#include "components/iodevice.h"
#include "sim/simulator.h"
#include "timeline/simulationclick.h"

CSimRewind::CSimRewind(std::size_t maxBytes, std::uint64_t eventsPerCheckpoint)
    : m_nMaxBytes(maxBytes), m_nEventsPerCheckpoint(eventsPerCheckpoint) {}

// Drops a saved present without restoring it, so a caller that wants it back must call
// ReturnToPresent first.
void CSimRewind::Clear() {
    m_checkpoints.clear();
    m_present.reset();
    m_nBytes = 0;
    m_pLayout.reset();
}

void CSimRewind::Start(CComponent* level, const CSimulator& sim) {
    Clear();
    m_pLayout = std::make_unique<CSimStateLayout>(level);
    // With 5,000 fields the distance is 40,000 events, with 30,000 fields it is 60,000.
    m_nCheckpointDistance =
        m_nEventsPerCheckpoint > 0
            ? m_nEventsPerCheckpoint
            : std::max<std::uint64_t>(kEventsPerCheckpoint, 2 * m_pLayout->GetFields().size());
    AddCheckpoint(sim);
}

void CSimRewind::AddCheckpoint(const CSimulator& sim) {
    m_checkpoints.push_back({CSimSnapshot::Take(*m_pLayout, sim), sim.GetDeliveredCount(), {}});
    m_nBytes += m_checkpoints.back().snapshot.GetBytes();
    // The newest checkpoint always stays: it is where going back starts from.
    while (m_nBytes > m_nMaxBytes && m_checkpoints.size() > 1) {
        m_nBytes -= m_checkpoints.front().snapshot.GetBytes();
        m_checkpoints.pop_front();
    }
}

void CSimRewind::AfterStep(const CSimulator& sim) {
    if (m_pLayout == nullptr || IsInPast()) {
        return;
    }
    // There is always a last element here: Start adds a checkpoint, and trimming leaves at least
    // one.
    const Checkpoint& last = m_checkpoints.back();
    if (sim.GetDeliveredCount() - last.delivered >= m_nCheckpointDistance) {
        AddCheckpoint(sim);
    }
}

void CSimRewind::AfterClick(CComponent* target, const CSimulator& sim) {
    if (m_pLayout != nullptr && !IsInPast()) {
        const auto* row = KindCast<CIoDevice>(target);
        m_checkpoints.back().clicks.push_back(
            {target, sim.GetTime(), row != nullptr && row->IsBus() ? row->m_nBits : 0});
    }
}

int CSimRewind::GetEarliestTime() const {
    return m_checkpoints.empty() ? 0 : m_checkpoints.front().snapshot.GetTime();
}

void CSimRewind::Replay(const Checkpoint& checkpoint, CSimulator& sim, int time) const {
    checkpoint.snapshot.Restore(*m_pLayout, sim);
    // The same steps as the running simulation: time moves on only while events are pending.
    const auto runUpTo = [&sim](int until) {
        while (sim.GetTime() < until && sim.GetPendingCount() > 0) {
            sim.Advance();
            sim.Deliver();
        }
    };
    // Clicks lie in order of time, so the first later one ends the loop; a click at exactly the
    // wanted time is still replayed.
    for (const Click& click : checkpoint.clicks) {
        if (click.time > time) {
            break;
        }
        runUpTo(click.time);
        if (auto* row = KindCast<CIoDevice>(click.target); row != nullptr && row->IsBus()) {
            row->SetBits(click.bits);
        }
        ClickWhileSimulating(click.target, &sim);
    }
    runUpTo(time);
}

bool CSimRewind::ShowTime(CSimulator& sim, int time) {
    if (m_pLayout == nullptr || m_checkpoints.empty()) {
        return false;
    }
    // In the past the simulator's clock has the shown time, so the present must come from the
    // snapshot.
    const int present = m_present ? m_present->GetTime() : sim.GetTime();
    if (time >= present) {
        ReturnToPresent(sim);
        return true;
    }
    // Saved only on the first step back; a later one would save a past state as the present.
    if (!m_present) {
        m_present = CSimSnapshot::Take(*m_pLayout, sim);
    }
    time = std::max(time, GetEarliestTime());
    // The last checkpoint at or before the time.
    auto it = m_checkpoints.end();
    // With checkpoints at 0, 50 and 90, time 70 passes 90 and stops at 50.
    do {
        --it;
    } while (it != m_checkpoints.begin() && it->snapshot.GetTime() > time);
    Replay(*it, sim, time);
    m_nShownTime = time;
    return true;
}

void CSimRewind::ReturnToPresent(CSimulator& sim) {
    if (m_present) {
        m_present->Restore(*m_pLayout, sim);
        m_present.reset();
    }
}
