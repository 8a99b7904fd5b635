/*
 * Copies the clock, the generator's state and the queue's contents into a shared, read-only
 * snapshot and puts them back, and hands runs of many ticks to the queue. The delivery observer
 * stays outside the snapshot, so a restore leaves the current one in place.
 */
#include "sim/simulator.h"

class CSimulator::CState {
public:
    int time = 0;
    std::uint32_t random = 0;
    CEventQueue::CContents queue;
};

std::shared_ptr<const CSimulator::CState> CSimulator::SaveState() const {
    auto state = std::make_shared<CState>();
    state->time = m_nTime;
    state->random = m_random.GetState();
    state->queue = m_queue.Save();
    return state;
}

void CSimulator::RestoreState(const CState& state) {
    m_queue.Restore(state.queue);
    m_nTime = state.time;
    m_random.Seed(state.random);
}

std::size_t CSimulator::GetStateBytes(const CState& state) {
    const CEventQueue::CContents& queue = state.queue;
    // Capacity rather than size, since reserved but unfilled room takes memory too.
    return sizeof(CState) + queue.entries.capacity() * sizeof(CEventQueue::CEntry) +
           (queue.wheel.capacity() + queue.later.capacity()) * sizeof(queue.wheel[0]);
}

CSimulator::CSimulator() = default;

int CSimulator::Run(int ticks, std::size_t pauseAt) {
    return m_queue.Run(this, m_observer, ticks, pauseAt);
}
