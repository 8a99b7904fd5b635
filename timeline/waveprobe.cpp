#include "timeline/waveprobe.h"

#include <cstdio>

#include "components/iodevice.h"
#include "components/wire.h"
#include "model/commandids.h"
#include "model/outputport.h"
#include "sim/level.h"

namespace {

struct KindWord {
    unsigned commandId;
    const char* word;
};

constexpr KindWord kKindWords[] = {
    {ID_INSERT_AND, "UND"},
    {ID_INSERT_OR, "ODER"},
    {ID_INSERT_XOR, "XOR"},
    {ID_INSERT_NOT, "NICHT"},
    {ID_INSERT_TRISTATE, "Tristate"},
    {ID_INSERT_MUX, "MUX"},
    {ID_INSERT_SWITCH, "Schalter"},
    {ID_INSERT_LED, "LED"},
    {ID_INSERT_SEVEN_SEGMENT, "7-Segment"},
    {ID_INSERT_INPUT_PIN, "Eingang"},
    {ID_INSERT_OUTPUT_PIN, "Ausgang"},
    {ID_INSERT_NUMBER_DISPLAY, "Anzeige"},
    {ID_INSERT_CLOCK, "Takt"},
    {ID_INSERT_RS_FLIPFLOP, "Flipflop"},
    {ID_INSERT_RAM, "RAM"},
    {ID_INSERT_SHIFT_REGISTER, "Schieberegister"},
    {ID_TOOL_WIRE, "Leitung"},
};

// Segment patterns of the digits as the seven-segment display lights them (bit i = input i).
constexpr int kDigitPatterns[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

const CIoDevice* AsDevice(const CComponent* component) {
    return dynamic_cast<const CIoDevice*>(component);
}

int BusWidth(const CComponent* component) {
    const CIoDevice* device = AsDevice(component);
    if (device == nullptr) {
        return 1;
    }
    return device->m_nKind == DEVICE_NUMBER_DISPLAY  ? 4
           : device->m_nKind == DEVICE_SEVEN_SEGMENT ? 7
                                                     : 1;
}

}  // namespace

bool CWaveProbe::CanProbe(const CComponent* component) {
    if (component == nullptr || component->GetCommandId() == ID_IC_LEAVE) {
        return false;
    }
    if (const CIoDevice* device = AsDevice(component)) {
        return device->m_nKind != DEVICE_LABEL;
    }
    return dynamic_cast<const CWire*>(component) != nullptr || !component->m_outputs.empty();
}

CWaveProbe::CWaveProbe(CComponent* component)
    : m_pComponent(component), m_nWidth(BusWidth(component)), m_source(Source::None) {
    const CIoDevice* device = AsDevice(component);
    if (IsBus() || (device != nullptr && component->m_outputs.empty())) {
        m_source = Source::DeviceState;
    } else if (!component->m_outputs.empty()) {
        m_source = Source::FirstOutput;
    } else if (dynamic_cast<const CWire*>(component) != nullptr) {
        // A wire that drives nothing yet still carries the level it last passed on.
        m_source = Source::WireLast;
    }
}

int CWaveProbe::Value() const {
    switch (m_source) {
        case Source::FirstOutput:
            return m_pComponent->m_outputs[0]->GetLevel();
        case Source::DeviceState:
            return static_cast<const CIoDevice*>(m_pComponent)->m_nState;
        case Source::WireLast: {
            const int level = static_cast<const CWire*>(m_pComponent)->GetLastLevel();
            return level >= 0 ? level : LEVEL_OPEN;
        }
        default:
            return LEVEL_OPEN;
    }
}

std::string CWaveProbe::KindName() const {
    const unsigned id = dynamic_cast<const CWire*>(m_pComponent) != nullptr
                            ? ID_TOOL_WIRE
                            : m_pComponent->GetCommandId();
    for (const KindWord& kind : kKindWords) {
        if (kind.commandId == id) {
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
    for (int digit = 0; digit < 10; ++digit) {
        if (kDigitPatterns[digit] == value) {
            return std::to_string(digit);
        }
    }
    char text[8];
    std::snprintf(text, sizeof text, "?%02X", value & 0x7F);
    return text;
}
