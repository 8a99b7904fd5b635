#pragma once

#include <cstddef>
#include <string>

#include "model/component.h"
#include "sim/level.h"
#include "sim/simulator.h"

constexpr int SEQ_RS_FLIPFLOP = 0;
constexpr int SEQ_RAM = 2;
constexpr int SEQ_SHIFT_REGISTER = 4;

constexpr int SHIFT_STAGES = 4;
constexpr int SHIFT_ROWS = 2;
constexpr int RAM_BITS = 4;
constexpr int RAM_WORDS = 16;
constexpr int RAM_READ_DELAY = 1;

// The devices that store information: RS flip-flop, shift register and 16 x 4 RAM. Their
// contents live in memory only.
class CCircuitReader;
class CSequentialDevice : public CComponent {
public:
    // Insertion: the kind's ports and size at the frame's position.
    CSequentialDevice(CComponent* parent, const CComponentFrame& frame, const std::string& id,
                      int kind);
    // Reads the device's element; contents start afresh.
    CSequentialDevice(CComponent* parent, int kind, CCircuitReader* reader);

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    std::string ToXml(CIdMap* map, int depth) override;
    ~CSequentialDevice() override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override {
        return KindInClass(ComponentKind::RS_FLIPFLOP, m_nKind);
    }
    static bool HasKind(ComponentKind kind) { return IsStoringDevice(kind); }

    // The file's type keyword of a kind; empty for an unknown kind.
    static const char* TypeName(int kind);
    // The kind of a type keyword, or -1 when it names no device of this class.
    static int KindFromTypeName(const std::string& name);

    // Toggles 0 <-> 1 of the cell under (x, y), relative to the body's corner; other levels
    // stay. True when the point lies on a cell of a device of the matching kind.
    bool ToggleShiftCellAt(int x, int y);
    bool ToggleRamCellAt(int x, int y);

    // Back to the contents of a new device: flip-flop set, every cell and the RAM state 0.
    void ClearContents();

    // What Simulate does, for the objects and the simulation image alike: `io` reads input
    // i (Input, LEVEL_OPEN past the last) and sends a level to output o after a delay
    // (Send, nothing for an output the device lacks); delays draw from io.Simulator().
    template <class Io>
    void Step(Io& io);
    // Flip-flop and shift register outputs: 10 to 13 units, a fresh draw for every output.
    static int NextStorageDelay(CSimulator* sim) { return 10 + sim->NextRandom() % 4; }

    int m_nKind;
    // 1 after a set, 0 after a reset, 2 while both inputs were high.
    int m_nFlipFlopState = 1;
    // [stage][row]: row 0 holds the first data input's values, row 1 the second's.
    int m_shiftCells[SHIFT_STAGES][SHIFT_ROWS] = {};
    int m_nLastClock = 0;
    // [bit][address]
    int m_ramCells[RAM_BITS][RAM_WORDS] = {};
    int m_nLastWrite = 0;
    int m_nChipSelect = 0;
    int m_nAddress = 0;

private:
    void CreatePorts();
    class CObjectIo;
    template <class Io>
    void StepFlipFlop(Io& io);
    template <class Io>
    void StepShiftRegister(Io& io);
    template <class Io>
    void StepRam(Io& io);
    void DrawFlipFlop(CDC* dc);
    void DrawShiftRegister(CDC* dc);
    void DrawRam(CDC* dc);
};

template <class Io>
void CSequentialDevice::Step(Io& io) {
    switch (m_nKind) {
        case SEQ_RS_FLIPFLOP:
            StepFlipFlop(io);
            break;
        case SEQ_SHIFT_REGISTER:
            StepShiftRegister(io);
            break;
        case SEQ_RAM:
            StepRam(io);
            break;
        default:
            break;
    }
}

template <class Io>
void CSequentialDevice::StepFlipFlop(Io& io) {
    int s = io.Input(0);
    int r = io.Input(1);
    if (s == LEVEL_HIGH && r == LEVEL_HIGH) {
        m_nFlipFlopState = 2;
    } else if (s == LEVEL_HIGH && r == LEVEL_LOW) {
        m_nFlipFlopState = 1;
    } else if (s == LEVEL_LOW && r == LEVEL_HIGH) {
        m_nFlipFlopState = 0;
    }
    int first = m_nFlipFlopState == 0 ? LEVEL_HIGH : LEVEL_LOW;
    int second = m_nFlipFlopState == 1 ? LEVEL_HIGH : LEVEL_LOW;
    // A delay is drawn for each output the kind has, present or not, so a device missing a
    // port leaves the random sequence of the others as an unconnected one would.
    int delay = NextStorageDelay(io.Simulator());
    io.Send(0, first, delay);
    delay = NextStorageDelay(io.Simulator());
    io.Send(1, second, delay);
}

template <class Io>
void CSequentialDevice::StepShiftRegister(Io& io) {
    int d1 = io.Input(0);
    int clock = io.Input(1);
    int d2 = io.Input(2);
    if (clock == m_nLastClock) {
        return;
    }
    if (m_nLastClock == LEVEL_HIGH && clock == LEVEL_LOW) {
        for (int stage = SHIFT_STAGES - 1; stage > 0; --stage) {
            m_shiftCells[stage][0] = m_shiftCells[stage - 1][0];
            m_shiftCells[stage][1] = m_shiftCells[stage - 1][1];
        }
        m_shiftCells[0][0] = d1 == LEVEL_OPEN ? LEVEL_LOW : d1;
        m_shiftCells[0][1] = d2 == LEVEL_OPEN ? LEVEL_LOW : d2;
    }
    int delay = NextStorageDelay(io.Simulator());
    io.Send(0, m_shiftCells[SHIFT_STAGES - 1][0], delay);
    delay = NextStorageDelay(io.Simulator());
    io.Send(1, m_shiftCells[SHIFT_STAGES - 1][1], delay);
    m_nLastClock = clock;
}

template <class Io>
void CSequentialDevice::StepRam(Io& io) {
    int data[RAM_BITS];
    for (int i = 0; i < RAM_BITS; ++i) {
        data[i] = io.Input(static_cast<std::size_t>(i));
    }
    int write = io.Input(4);
    m_nChipSelect = io.Input(5);
    m_nAddress = 0;
    for (int i = 0; i < 4; ++i) {
        if (io.Input(static_cast<std::size_t>(6 + i)) == LEVEL_HIGH) {
            m_nAddress += 1 << i;
        }
    }
    // Only a fall from an accepted high writes; a write input passing through undefined or
    // open between high and low still writes when it reaches low.
    if (m_nLastWrite == LEVEL_HIGH && write == LEVEL_LOW) {
        m_nLastWrite = LEVEL_LOW;
        if (m_nChipSelect == LEVEL_HIGH) {
            for (int i = 0; i < RAM_BITS; ++i) {
                m_ramCells[i][m_nAddress] = data[i];
            }
        }
    } else if (m_nLastWrite == LEVEL_LOW && write == LEVEL_HIGH) {
        m_nLastWrite = LEVEL_HIGH;
    }
    if (m_nChipSelect == LEVEL_HIGH) {
        for (int i = 0; i < RAM_BITS; ++i) {
            io.Send(static_cast<std::size_t>(i), m_ramCells[i][m_nAddress], RAM_READ_DELAY);
        }
    }
}
