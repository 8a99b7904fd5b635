#include "editor/simulationpacer.h"

#include "components/complexcomponent.h"
#include "components/simimage.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/timelinerecorder.h"
#include "editor/viewwindow.h"
#include "sim/simulator.h"

CSimulationPacer::CSimulationPacer(CViewWindow* window) : m_pWindow(window) {}

CSimulationPacer::~CSimulationPacer() {
    // The recorder may be gone already; the levels still go back to the ports.
    m_pTimeline = nullptr;
    ReleaseImage();
    delete m_pSimulator;
}

void CSimulationPacer::Start(CComplexComponent* level, std::size_t eventLimit) {
    ReleaseImage();
    delete m_pSimulator;
    m_pSimulator = new CSimulator();
    m_pSimulator->SetEventLimit(eventLimit);
    m_pWindow->StartTimer(SIM_TIMER_ID, SIM_TIMER_PERIOD);
    BuildImage();
    level->Simulate(m_pSimulator);
    if (m_pTimeline != nullptr)
        m_pTimeline->OnSimulationStarted(*m_pSimulator);
}

void CSimulationPacer::Stop() {
    if (m_pTimeline != nullptr)
        m_pTimeline->OnSimulationStopped();
    ReleaseImage();
    delete m_pSimulator;
    m_pSimulator = nullptr;
    m_pWindow->KillTimer(SIM_TIMER_ID);
}

bool CSimulationPacer::BuildImage() {
    if (m_pImage != nullptr || !m_bImageUsed || m_pSimulator == nullptr)
        return false;
    // The whole tree: every component that can receive an event is in it, whichever level
    // is shown, and the tree outlives every image.
    m_pImage = std::make_unique<CSimImage>(m_pWindow->GetDocument()->GetRoot());
    CSimImage& image = *m_pImage;
    // Without an image every target of the editor's simulation is a component.
    m_pSimulator->RetargetEvents(
        [&image](CSimTarget* target) { return image.TargetOf(static_cast<CComponent*>(target)); });
    return true;
}

void CSimulationPacer::ReleaseImage() {
    if (m_pImage == nullptr)
        return;
    if (m_pTimeline != nullptr)
        m_pTimeline->OnImageReleasing();
    const CSimImage& image = *m_pImage;
    // The targets are the simulator's own, handed back as they were handed in.
    m_pSimulator->RetargetEvents([&image](CSimTarget* target) {
        return const_cast<CSimTarget*>(image.ComponentOf(target));
    });
    m_pImage.reset();
}

void CSimulationPacer::BeforeChange(unsigned what) {
    // The image read the links and the negations when it was built; stored contents and
    // names it reads from the components themselves.
    if ((what & (CHANGE_LINKS | CHANGE_TREE)) != 0)
        ReleaseImage();
}

void CSimulationPacer::BeforeDestroy(const std::vector<CComponent*>& doomed) {
    ReleaseImage();
    DiscardEventsOf(m_pSimulator, doomed);
}

void CSimulationPacer::Prepare() {
    if (BuildImage() && m_pTimeline != nullptr)
        m_pTimeline->OnImageBuilt(*m_pSimulator);
}

bool CSimulationPacer::OnTimer(int id) {
    if (id != SIM_TIMER_ID || m_pSimulator == nullptr || IsInPast())
        return false;
    Prepare();
    bool delivered = false;
    // A simulator stopped at its event limit takes no further steps.
    for (int i = 0; i < SIM_TICKS_PER_TIMER && !m_pSimulator->IsOverBudget(); ++i)
        delivered = Step() || delivered;
    return delivered;
}

void CSimulationPacer::Tick() {
    if (m_pSimulator != nullptr && !IsInPast()) {
        Prepare();
        Step();
    }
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
