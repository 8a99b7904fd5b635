#pragma once

#include <string>

#include "sim/busvalue.h"

class CComponent;

// What one row of the timing diagram shows: a component's signal (an output's level, or the
// level an LED or output pin receives) or, for number and seven-segment displays, the value
// they show, drawn as a bus.
class CWaveProbe {
public:
    // Switches, clocks, LEDs, pins, displays, and every other part with an output (gates,
    // wires, flip-flops); never an IC or a label.
    static bool CanProbe(const CComponent* component);

    explicit CWaveProbe(CComponent* component);

    CComponent* GetComponent() const { return m_pComponent; }
    bool IsBus() const { return m_nWidth > 1; }
    // Bits of the bus: the width of the port it reads, 4 for a number display of four
    // inputs, 7 for a seven-segment display, else 1.
    int GetWidth() const { return m_nWidth; }
    // Whether the row reads a port wider than one bit: its value is Bus(), not Value().
    bool IsBitBus() const { return m_bBits; }
    // The bits of such a port (its driver's for an input) as they are now.
    CBusValue Bus() const;
    // The level 0..3 of a signal; the shown value of a bus.
    int Value() const;
    // The component's name, else its kind followed by `number`.
    std::string DefaultName(int number) const;
    // The kind's word in row names ("Schalter", "UND", ...).
    std::string KindName() const;
    // A bus value as the row writes it: the number shown, or the digit a seven-segment
    // pattern spells, "-" when dark ("?" and the segment bits in hex when it spells none).
    std::string BusText(int value) const;

private:
    // Where Value reads, decided once: sampling runs after every simulation step.
    enum class Source { FirstOutput, DeviceState, WireLast, None, FirstInput };

    CComponent* m_pComponent;
    int m_nWidth;
    bool m_bBits = false;
    Source m_source;
};
