#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "document/circuitchange.h"

class CComplexComponent;
class CSimImage;
class CSimulator;
class CTavexDoc;
class CTimelineRecorder;
class CViewWindow;

// The simulation's pacing: about one tick per millisecond of wall time.
constexpr int SIM_TIMER_ID = 11;
constexpr int SIM_TIMER_PERIOD = 37;
constexpr int SIM_TICKS_PER_TIMER = 37;

// The live simulation's clock: one simulator at a time, driven by the window's timer with
// SIM_TICKS_PER_TIMER ticks per message. The timing diagram's recorder hears of every start,
// step and stop; while it shows the past, the clock stands still.
//
// The simulation runs on a simulation image of the document's whole tree, which holds the
// levels while it lives. It listens to the document: before any change of components, ports
// or links the image goes (levels written back, pending events given back to their
// components), and the events of destroyed components go with them; the next step builds a
// new image, so a drag that changes the links at every mouse move pays for one image per
// timer message at most.
class CSimulationPacer : public CChangeListener {
public:
    explicit CSimulationPacer(CViewWindow* window);
    ~CSimulationPacer() override;
    CSimulationPacer(const CSimulationPacer&) = delete;
    CSimulationPacer& operator=(const CSimulationPacer&) = delete;

    // The recorder lives as long as the pacer runs a simulation.
    void SetTimeline(CTimelineRecorder* timeline) { m_pTimeline = timeline; }

    // A fresh simulator holding at most `eventLimit` pending events for the level, which is
    // evaluated once, and the timer started.
    void Start(CComplexComponent* level, std::size_t eventLimit);
    // Ends the simulator and its timer.
    void Stop();
    // Null while nothing runs.
    CSimulator* GetSimulator() const { return m_pSimulator; }

    // One message of the timer: true when an event arrived, so the picture changed.
    bool OnTimer(int id);
    // One tick between the timer's messages.
    void Tick();

    // Null while none lives.
    const CSimImage* GetImage() const { return m_pImage.get(); }
    // Whether simulations run on an image (the default) or on the objects alone; both deliver
    // the same events in the same order.
    void SetImageUsed(bool used) { m_bImageUsed = used; }

    void BeforeChange(unsigned what) override;
    void BeforeDestroy(const std::vector<CComponent*>& doomed) override;

private:
    // An image for a running simulation that has none; true when one was built.
    bool BuildImage();
    // Levels back to the ports, events back to the components.
    void ReleaseImage();
    // Before a step: the image, and the recorder told when it is new.
    void Prepare();
    // One step of the simulator, reported to the recorder; true when an event arrived.
    bool Step();
    bool IsInPast() const;

    CViewWindow* m_pWindow;
    CTimelineRecorder* m_pTimeline = nullptr;
    CSimulator* m_pSimulator = nullptr;
    std::unique_ptr<CSimImage> m_pImage;
    bool m_bImageUsed = true;
};
