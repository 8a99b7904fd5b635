/*
 * Decides which part of a component a diagram row reads, then delivers its current value and the
 * texts that describe it. The constructor settles the source and the width once; Value and Bus
 * merely switch on that source and ask the component afresh at each call. CanProbe is the gate
 * before construction, as the constructor uses its component without a null check. The probe keeps
 * a plain pointer and does not delete the component, which therefore has to outlive each use of
 * the probe.
 */
#include "timeline/waveprobe.h"

#include <cstdio>

#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"

namespace {

struct KindWord {
    ComponentKind kind;
    const char* word;
};

constexpr KindWord kKindWords[] = {
    {ComponentKind::AND, "UND"},
    {ComponentKind::OR, "ODER"},
    {ComponentKind::XOR, "XOR"},
    {ComponentKind::NOT, "NICHT"},
    {ComponentKind::TRISTATE, "Tristate"},
    {ComponentKind::MUX, "MUX"},
    {ComponentKind::SWITCH, "Schalter"},
    {ComponentKind::LED, "LED"},
    {ComponentKind::SEVEN_SEGMENT, "7-Segment"},
    {ComponentKind::INPUT_PIN, "Eingang"},
    {ComponentKind::OUTPUT_PIN, "Ausgang"},
    {ComponentKind::NUMBER_DISPLAY, "Anzeige"},
    {ComponentKind::CLOCK, "Takt"},
    {ComponentKind::RS_FLIPFLOP, "Flipflop"},
    {ComponentKind::RAM, "RAM"},
    {ComponentKind::SHIFT_REGISTER, "Schieberegister"},
    {ComponentKind::WIRE, "Leitung"},
};

// Segment patterns of the digits as the seven-segment display lights them (bit i = input i).
constexpr int kDigitPatterns[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

const CIoDevice* AsDevice(const CComponent* component) {
    return KindCast<CIoDevice>(component);
}

// The width by kind alone, for displays whose inputs are single bits; the constructor replaces it
// when the port it reads is wider than one bit.
int BusWidth(const CComponent* component) {
    const ComponentKind kind = component->GetKind();
    return kind == ComponentKind::NUMBER_DISPLAY ? 4 : kind == ComponentKind::SEVEN_SEGMENT ? 7 : 1;
}

}  // namespace

bool CWaveProbe::CanProbe(const CComponent* component) {
    if (component == nullptr || component->GetKind() == ComponentKind::IC) {
        return false;
    }
    if (IsIoDevice(component->GetKind())) {
        return component->GetKind() != ComponentKind::LABEL;
    }
    // A wire qualifies even with no outputs, since the constructor can fall back on the level it
    // last passed on.
    return component->GetKind() == ComponentKind::WIRE || !component->m_outputs.empty();
}

CWaveProbe::CWaveProbe(CComponent* component)
    : m_pComponent(component), m_nWidth(BusWidth(component)), m_source(Source::None) {
    const CIoDevice* device = AsDevice(component);
    // IsBus already works here because the initializer list has set m_nWidth. Displays must come
    // first: their row shows the state as a number and not the level of one output.
    if (IsBus() || (device != nullptr && component->m_outputs.empty())) {
        m_source = Source::DeviceState;
    } else if (!component->m_outputs.empty()) {
        m_source = Source::FirstOutput;
    } else if (component->GetKind() == ComponentKind::WIRE) {
        // A wire that drives nothing yet still carries the level it last passed on.
        m_source = Source::WireLast;
    }
    // A port wider than one bit makes the row a bus of its bits, whatever the kind.
    int bits = 1;
    if (m_source == Source::FirstOutput) {
        bits = component->m_outputs[0]->GetWidth();
    } else if (m_source == Source::WireLast) {
        bits = static_cast<const CWire*>(component)->GetWidth();
    } else if (device != nullptr && !component->m_inputs.empty()) {
        // A device without outputs starts out on its state, but a wide first input takes over. An
        // LED fed by 8 bits becomes a FirstInput row of width 8, while a number display with four
        // one-bit inputs stays on its state with width 4.
        bits = component->m_inputs[0]->GetWidth();
        if (bits > 1) {
            m_source = Source::FirstInput;
        }
    }
    if (bits > 1) {
        m_bBits = true;
        m_nWidth = bits;
    }
}

CBusValue CWaveProbe::Bus() const {
    switch (m_source) {
        case Source::FirstOutput:
            return m_pComponent->m_outputs[0]->GetBus();
        case Source::FirstInput:
            return m_pComponent->m_inputs[0]->GetBus();
        case Source::WireLast:
            return static_cast<const CWire*>(m_pComponent)->GetLastBus();
        // Sources without a port to read go through Value and become a bus of one bit.
        default:
            return BusOfLevel(Value(), 1);
    }
}

int CWaveProbe::Value() const {
    switch (m_source) {
        case Source::FirstOutput:
            return m_pComponent->m_outputs[0]->GetLevel();
        case Source::DeviceState:
            // The cast rests on the constructor, which picks DeviceState just for I/O devices and
            // the two display kinds.
            return static_cast<const CIoDevice*>(m_pComponent)->m_nState;
        case Source::WireLast: {
            const int level = static_cast<const CWire*>(m_pComponent)->GetLastLevel();
            // A negative level from the wire is shown as open, so it can't be mistaken for
            // WAVE_VALUE_LOST.
            return level >= 0 ? level : LEVEL_OPEN;
        }
        // FirstInput lands here along with None: such a row is a bit bus, whose value comes from
        // Bus.
        default:
            return LEVEL_OPEN;
    }
}

std::string CWaveProbe::KindName() const {
    // Library devices carry their own title, so they are handled before the table; a kind found in
    // neither gets the general word at the end.
    if (const auto* device = KindCast<CLibraryDevice>(m_pComponent))
        return device->Info().title;
    const ComponentKind id = m_pComponent->GetKind();
    for (const KindWord& kind : kKindWords) {
        if (kind.kind == id) {
            return kind.word;
        }
    }
    return "Bauteil";
}

std::string CWaveProbe::DefaultName(int number) const {
    const std::string name = m_pComponent->GetName();
    return name.empty() ? KindName() + " " + std::to_string(number) : name;
}

std::string CWaveProbe::BusText(int value) const {
    if (m_nWidth != 7) {
        return std::to_string(value);
    }
    if (value == 0) {
        return "-";
    }
    // The index of the matching pattern is the digit itself, so the table must stay in the order 0
    // to 9.
    for (int digit = 0; digit < 10; ++digit) {
        if (kDigitPatterns[digit] == value) {
            return std::to_string(digit);
        }
    }
    char text[8];
    // The mask keeps the seven segment bits, so there are always two hex digits: 0x40 matches no
    // digit and gives "?40".
    std::snprintf(text, sizeof text, "?%02X", value & 0x7F);
    return text;
}
