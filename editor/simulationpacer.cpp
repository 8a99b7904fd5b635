#include "editor/simulationpacer.h"

#include "components/complexcomponent.h"
#include "editor/viewwindow.h"
#include "sim/simulator.h"

CSimulationPacer::~CSimulationPacer() {
    delete m_pSimulator;
}

void CSimulationPacer::Start(CComplexComponent* level) {
    delete m_pSimulator;
    m_pSimulator = new CSimulator();
    m_pWindow->StartTimer(SIM_TIMER_ID, SIM_TIMER_PERIOD);
    level->Simulate(m_pSimulator);
}

void CSimulationPacer::Stop() {
    delete m_pSimulator;
    m_pSimulator = nullptr;
    m_pWindow->KillTimer(SIM_TIMER_ID);
}

bool CSimulationPacer::OnTimer(int id) {
    if (id != SIM_TIMER_ID || m_pSimulator == nullptr)
        return false;
    bool delivered = false;
    for (int i = 0; i < SIM_TICKS_PER_TIMER; ++i) {
        m_pSimulator->Advance();
        delivered = m_pSimulator->Deliver() || delivered;
    }
    return delivered;
}

void CSimulationPacer::Tick() {
    if (m_pSimulator == nullptr)
        return;
    m_pSimulator->Advance();
    m_pSimulator->Deliver();
}
