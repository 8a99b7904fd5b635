#pragma once

#include <cstddef>
#include <string>

#include "model/component.h"

constexpr int SEQ_RS_FLIPFLOP = 0;
constexpr int SEQ_RAM = 2;
constexpr int SEQ_SHIFT_REGISTER = 4;

constexpr int SHIFT_STAGES = 4;
constexpr int SHIFT_ROWS = 2;
constexpr int RAM_BITS = 4;
constexpr int RAM_WORDS = 16;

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
    // LEVEL_OPEN for an input the device does not have, as for an unconnected one.
    int InputLevel(std::size_t index) const;
    // Sets the output's level and schedules it; nothing for an output the device lacks.
    void Send(std::size_t output, int level, CSimulator* sim, int delay);
    void SimulateFlipFlop(CSimulator* sim);
    void SimulateShiftRegister(CSimulator* sim);
    void SimulateRam(CSimulator* sim);
    void DrawFlipFlop(CDC* dc);
    void DrawShiftRegister(CDC* dc);
    void DrawRam(CDC* dc);
};
