#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/component.h"
#include "sim/busformat.h"
#include "sim/busvalue.h"
#include "sim/level.h"

class CCircuitReader;
class CInputPort;
class COutputPort;

constexpr int DEVICE_SWITCH = 0;
constexpr int DEVICE_LED = 1;
constexpr int DEVICE_SEVEN_SEGMENT = 2;
constexpr int DEVICE_INPUT_PIN = 3;
constexpr int DEVICE_OUTPUT_PIN = 4;
constexpr int DEVICE_NUMBER_DISPLAY = 5;
constexpr int DEVICE_CLOCK = 6;
constexpr int DEVICE_LABEL = 7;
// Kinds 8 and 9 stay unknown; the constant's kind number within the class is CONSTANT's.
constexpr int DEVICE_CONSTANT = 10;

// The simple devices through which a user feeds and reads a circuit: switch, clock, input
// and output pins, LED, number display, seven-segment display and text label.
class CIoDevice : public CComponent {
public:
    // Insertion: the kind's ports and size at the frame's position.
    CIoDevice(CComponent* parent, const CComponentFrame& frame, const std::string& id, int kind);
    // Reads the device's element; ports, names and size come from the text.
    CIoDevice(CComponent* parent, int kind, CCircuitReader* reader);

    void Draw(CDC* dc) override;
    // With the name drawn beside the body, for the kinds that show it there.
    CRect GetPaintRect() override;
    void Simulate(CSimulator* sim) override;
    // A switch toggles between 0 and 1; every other kind does nothing.
    void Activate() override;
    std::string ToXml(CIdMap* map, int depth) override;
    // The seven-segment display keeps its minimum size so that its upright digit keeps room.
    void Rotate() override;
    ~CIoDevice() override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override {
        return m_nKind == DEVICE_CONSTANT ? ComponentKind::CONSTANT
                                          : KindInClass(ComponentKind::SWITCH, m_nKind);
    }
    static bool HasKind(ComponentKind kind) { return IsIoDevice(kind); }

    // What Simulate does, for the objects and the simulation image alike: `io` reads input
    // i (Input, LEVEL_OPEN past the last), the enclosing IC's input (HasIcInput, IcInput),
    // sends a level to every output (SendToOutputs) and to the enclosing IC's output
    // (SendToIc), and wakes the device again (WakeAt, Now).
    template <class Io>
    void Step(Io& io);
    // The clock's next wake-up: a duration below 1 (possible from a file) still moves on by
    // one unit, and a sum past the largest time stays there, so the event never falls due now.
    static int WakeUpTime(int now, int duration);

    // Every port to `width`; an input or output pin wider than one bit passes a bus to and
    // from its IC.
    void SetBusWidth(int width);

    // The file's type keyword of a kind; empty for an unknown kind.
    static const char* TypeName(int kind);
    // The kind of a type keyword, or -1 when it names no device of this class.
    static int KindFromTypeName(const std::string& name);

    int m_nKind;
    // Switch position, clock output, last level through a pin, or what a display shows.
    int m_nState = 0;
    int m_nLowTime = 200;
    int m_nHighTime = 200;
    // The constant's value (m_nState holds its bit 0); see components/constant.h.
    std::uint64_t m_nValue = 0;
    // The level the clock outputs at its next evaluation.
    int m_bClockPhase = 0;
    // Output pin: the enclosing IC's output port it drives; not owned.
    COutputPort* m_pIcOutput = nullptr;
    // Input pin: the enclosing IC's input port it reads; not owned.
    CInputPort* m_pIcInput = nullptr;

    // A switch, LED or pin on more than one bit (a switch row, an LED row), or a number
    // display on one bus input: the width of that port; 1 for every other device.
    int GetBusWidth() const;
    bool IsBus() const { return GetBusWidth() > 1; }
    // The width chosen in the device's dialog. A switch or LED becomes a row of `width`
    // cells, a number display gets one input of `width` bits (its four one-bit inputs again
    // at 1); pins take the width on their one port. Other kinds keep theirs.
    void SetDeviceWidth(int width);
    // A switch row: the bit whose cell holds the logical point, or -1.
    int BitAt(CPoint point) const;
    // A switch row: flips one bit, or takes a whole value (cut to the width).
    void ToggleBit(int bit);
    void SetBits(std::uint64_t bits);
    // The number display's text for what it shows now.
    std::string DisplayText() const;

    // A switch row's bits; bit 0 is the rightmost cell (the lowest when turned).
    std::uint64_t m_nBits = 0;
    // What an LED row or a display on a bus read last.
    CBusValue m_bus;
    // How the number display writes its value (FORMAT_*); stored only when not unsigned.
    int m_nFormat = FORMAT_UNSIGNED;

private:
    class CObjectIo;
    // After reading a constant: its value from its output's name.
    void ReadConstant(CCircuitReader* reader);
    void CreatePorts();
    // Simulate of an input or output pin wider than one bit; false for every other device.
    bool SimulateBusPin(CSimulator* sim);
    void DrawText(CDC* dc);
    void DrawLabel(CDC* dc);
    void DrawLed(CDC* dc);
    void DrawSevenSegment(CDC* dc);
    void DrawClockPulse(CDC* dc);
    void DrawName(CDC* dc);
    // Rows and bus displays run on their objects: one bus value per port.
    void SimulateBus(CSimulator* sim);
    void DrawSwitchRow(CDC* dc);
    void DrawLedRow(CDC* dc);
    // Rows and bus displays: landscape size from the width, as the minimum size too.
    void FitBusSize();
    // Whether the name stands beside the body, and where for a text of `extent`.
    bool NameRect(CSize extent, CRect* rect) const;
};

template <class Io>
void CIoDevice::Step(Io& io) {
    switch (m_nKind) {
        case DEVICE_SWITCH:
            io.SendToOutputs(m_nState);
            break;
        case DEVICE_CLOCK:
            m_nState = m_bClockPhase;
            // The wake-up goes into the queue before the output events, so with a duration
            // of 1 the clock itself is woken before its receivers.
            if (m_bClockPhase == 1) {
                io.WakeAt(WakeUpTime(io.Now(), m_nHighTime));
                m_bClockPhase = 0;
            } else {
                io.WakeAt(WakeUpTime(io.Now(), m_nLowTime));
                m_bClockPhase = 1;
            }
            io.SendToOutputs(m_nState);
            break;
        case DEVICE_INPUT_PIN:
            if (io.HasIcInput()) {
                m_nState = io.IcInput();
                io.SendToOutputs(m_nState);
            }
            break;
        case DEVICE_OUTPUT_PIN:
            m_nState = io.Input(0);
            io.SendToIc(m_nState);
            break;
        case DEVICE_LED:
            m_nState = io.Input(0);
            break;
        case DEVICE_CONSTANT:
            io.SendToOutputs(m_nState);
            break;
        case DEVICE_NUMBER_DISPLAY:
            m_nState = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                if (io.Input(i) == LEVEL_HIGH) {
                    m_nState += 8 >> i;
                }
            }
            break;
        case DEVICE_SEVEN_SEGMENT:
            m_nState = 0;
            for (std::size_t i = 0; i < 7; ++i) {
                if (io.Input(i) == LEVEL_HIGH) {
                    m_nState |= 1 << i;
                }
            }
            break;
        default:
            break;
    }
}
