#pragma once

class CComplexComponent;
class CSimulator;
class CViewWindow;

// The simulation's pacing: about one tick per millisecond of wall time.
constexpr int SIM_TIMER_ID = 11;
constexpr int SIM_TIMER_PERIOD = 37;
constexpr int SIM_TICKS_PER_TIMER = 37;

// The live simulation's clock: one simulator at a time, driven by the window's timer with
// SIM_TICKS_PER_TIMER ticks per message.
class CSimulationPacer {
public:
    explicit CSimulationPacer(CViewWindow* window) : m_pWindow(window) {}
    ~CSimulationPacer();
    CSimulationPacer(const CSimulationPacer&) = delete;
    CSimulationPacer& operator=(const CSimulationPacer&) = delete;

    // A fresh simulator for the level, which is evaluated once, and the timer started.
    void Start(CComplexComponent* level);
    // Ends the simulator and its timer.
    void Stop();
    // Null while nothing runs; the reference stays valid as long as the pacer.
    CSimulator* const& GetSimulator() const { return m_pSimulator; }

    // One message of the timer: true when an event arrived, so the picture changed.
    bool OnTimer(int id);
    // One tick between the timer's messages.
    void Tick();

private:
    CViewWindow* m_pWindow;
    CSimulator* m_pSimulator = nullptr;
};
