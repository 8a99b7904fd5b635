#pragma once

#include <vector>

#include "library/librarycatalog.h"

// Inputs set by the test, outputs as last sent; a step of a kind runs on these alone.
class CFakeLibraryIo final : public CLibraryIo {
public:
    CFakeLibraryIo(const CLibraryKindInfo& info, const CLibrarySettings& settings)
        : m_info(info), m_settings(settings) {
        info.layout(settings, m_ports);
        for (const CLibraryPin& port : m_ports) {
            if (port.output) {
                m_outputWidths.push_back(port.width);
                m_outputs.push_back(BusOfLevel(LEVEL_UNDEFINED, port.width));
            } else {
                m_inputWidths.push_back(port.width);
                m_inputs.push_back(BusOfLevel(LEVEL_OPEN, port.width));
            }
        }
        if (info.reset != nullptr)
            info.reset(settings, m_state);
    }

    CBusValue Input(std::size_t i) const override {
        return i < m_inputs.size() ? m_inputs[i] : BusOfLevel(LEVEL_OPEN, MAX_BUS_WIDTH);
    }
    void Send(std::size_t o, const CBusValue& value) override {
        if (o < m_outputs.size()) {
            const std::uint64_t mask = WidthMask(m_outputWidths[o]);
            m_outputs[o] = {value.value & mask, value.undefined & mask, value.open & mask};
        }
    }

    void SetLevel(std::size_t i, int level) { m_inputs[i] = BusOfLevel(level, m_inputWidths[i]); }
    void SetValue(std::size_t i, std::uint64_t bits) {
        m_inputs[i] = BusOfBits(bits, m_inputWidths[i]);
    }
    void SetBus(std::size_t i, const CBusValue& value) { m_inputs[i] = value; }
    // One step of the kind on the inputs as they are now.
    void Step() { m_info.step(m_settings, m_state, *this); }
    // A clock input raised and lowered again, a step at each change.
    void Pulse(std::size_t clock) {
        SetLevel(clock, LEVEL_HIGH);
        Step();
        SetLevel(clock, LEVEL_LOW);
        Step();
    }
    const CBusValue& Output(std::size_t o) const { return m_outputs[o]; }
    std::uint64_t OutputBits(std::size_t o) const { return m_outputs[o].value; }
    int OutputLevel(std::size_t o) const { return BitLevel(m_outputs[o], 0); }
    const std::vector<CLibraryPin>& Ports() const { return m_ports; }
    CLibraryState& State() { return m_state; }

private:
    const CLibraryKindInfo& m_info;
    CLibrarySettings m_settings;
    CLibraryState m_state;
    std::vector<CLibraryPin> m_ports;
    std::vector<int> m_inputWidths;
    std::vector<int> m_outputWidths;
    std::vector<CBusValue> m_inputs;
    std::vector<CBusValue> m_outputs;
};
