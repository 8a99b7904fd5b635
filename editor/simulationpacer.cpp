#include "editor/simulationpacer.h"

#include "components/complexcomponent.h"
#include "editor/timelinerecorder.h"
#include "editor/viewwindow.h"
#include "sim/simulator.h"

CSimulationPacer::~CSimulationPacer() {
    delete m_pSimulator;
}

void CSimulationPacer::Start(CComplexComponent* level, std::size_t eventLimit) {
    delete m_pSimulator;
    m_pSimulator = new CSimulator();
    m_pSimulator->SetEventLimit(eventLimit);
    m_pWindow->StartTimer(SIM_TIMER_ID, SIM_TIMER_PERIOD);
    level->Simulate(m_pSimulator);
    if (m_pTimeline != nullptr)
        m_pTimeline->OnSimulationStarted(*m_pSimulator);
}

void CSimulationPacer::Stop() {
    if (m_pTimeline != nullptr)
        m_pTimeline->OnSimulationStopped();
    delete m_pSimulator;
    m_pSimulator = nullptr;
    m_pWindow->KillTimer(SIM_TIMER_ID);
}

bool CSimulationPacer::OnTimer(int id) {
    if (id != SIM_TIMER_ID || m_pSimulator == nullptr || IsInPast())
        return false;
    bool delivered = false;
    // A simulator stopped at its event limit takes no further steps.
    for (int i = 0; i < SIM_TICKS_PER_TIMER && !m_pSimulator->IsOverBudget(); ++i)
        delivered = Step() || delivered;
    return delivered;
}

void CSimulationPacer::Tick() {
    if (m_pSimulator != nullptr && !IsInPast())
        Step();
}

bool CSimulationPacer::IsInPast() const {
    return m_pTimeline != nullptr && m_pTimeline->IsInPast();
}

bool CSimulationPacer::Step() {
    m_pSimulator->Advance();
    const bool delivered = m_pSimulator->Deliver();
    if (m_pTimeline != nullptr)
        m_pTimeline->OnSimulationStepped(*m_pSimulator);
    return delivered;
}
