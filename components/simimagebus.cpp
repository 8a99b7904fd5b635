// The image's cells for gates and wires wider than one bit.
#include <new>

#include "components/gate.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

struct CSimImage::BusGateCell final : Cell {
    std::uint32_t& FirstInput() { return word[0]; }
    std::uint32_t& InputCount() { return word[1]; }
    // The gate's kind in the low byte, its width in the next.
    std::uint32_t& KindAndWidth() { return word[2]; }
    void Simulate(CSimulator* sim) override { image->EvaluateBusGate(*this, sim); }
};

// Always with its outputs in m_moreOutputs: its width comes from the wire, which holds the
// value last passed on.
struct CSimImage::BusWireCell final : Cell {
    std::uint32_t& Input() { return word[0]; }
    int& LastLevel() { return reinterpret_cast<int&>(word[1]); }
    std::uint32_t& FirstOutput() { return word[2]; }
    std::uint32_t& OutputCount() { return wake; }
    void Simulate(CSimulator* sim) override { image->EvaluateBusWire(*this, sim); }
};

// CGate::StepBus's view; the controls read as one bit.
class CSimImage::CBusGateIo {
public:
    CBusGateIo(CSimImage& image, BusGateCell& cell, CSimulator* sim)
        : m_image(image),
          m_cell(cell),
          m_sim(sim),
          m_inputs(image.m_moreInputs.data() + cell.FirstInput()),
          m_nWidth(static_cast<int>(cell.KindAndWidth() >> 8)) {}
    std::size_t InputCount() const { return m_cell.InputCount(); }
    int Input(std::size_t i) const { return m_image.Read(m_inputs[i]); }
    CBusValue InputBus(std::size_t i) const { return m_image.ReadBus(m_inputs[i], m_nWidth); }
    int Width() const { return m_nWidth; }
    CSimulator* Simulator() const { return m_sim; }
    void SendBus(const CBusValue& value, int delay) const {
        m_image.SendBus(m_image.IndexOf(m_cell), m_cell.wake, value, delay, m_sim);
    }

private:
    CSimImage& m_image;
    BusGateCell& m_cell;
    CSimulator* m_sim;
    const std::uint32_t* m_inputs;
    int m_nWidth;
};

// CWire::StepBus's view.
class CSimImage::CBusWireIo {
public:
    CBusWireIo(CSimImage& image, BusWireCell& cell, CWire& wire, CSimulator* sim)
        : m_image(image), m_cell(cell), m_wire(wire), m_sim(sim) {}
    CBusValue InputBus() const { return m_image.ReadBus(m_cell.Input(), m_wire.m_nWidth); }
    CBusValue LastBus() const {
        return m_cell.LastLevel() < 0 ? BusOfLevel(LEVEL_UNDEFINED, m_wire.m_nWidth)
                                      : m_wire.m_lastBus;
    }
    void SetLastBus(const CBusValue& value) const {
        m_wire.m_lastBus = value;
        m_cell.LastLevel() = CWire::SummaryLevel(value);
    }
    void SendBusToOutputs(const CBusValue& value) const {
        const Output* outputs = m_image.m_moreOutputs.data() + m_cell.FirstOutput();
        for (std::uint32_t o = 0; o < m_cell.OutputCount(); ++o)
            m_image.SendBus(outputs[o].slot, outputs[o].wake, value, 1, m_sim);
    }

private:
    CSimImage& m_image;
    BusWireCell& m_cell;
    CWire& m_wire;
    CSimulator* m_sim;
};

void CSimImage::PlaceBusGate(std::uint32_t i, void* place) {
    static_assert(sizeof(BusGateCell) == sizeof(Storage) && sizeof(BusWireCell) == sizeof(Storage));
    auto* gate = static_cast<CGate*>(m_components[i]);
    auto* cell = new (place) BusGateCell;
    cell->image = this;
    cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
    cell->InputCount() = static_cast<std::uint32_t>(gate->m_inputs.size());
    cell->KindAndWidth() = static_cast<std::uint32_t>(gate->m_nKind & 0xFF) |
                           static_cast<std::uint32_t>(gate->GetBusWidth()) << 8;
    // A data input of another width than the gate's reads undefined, as on the objects.
    for (std::size_t k = 0; k < gate->m_inputs.size(); ++k) {
        const CInputPort* in = gate->m_inputs[k];
        const bool across =
            !CGate::IsControlInput(gate->m_nKind, k) && in->m_nWidth != gate->GetBusWidth();
        m_moreInputs.push_back(across ? UndefinedSlot() : Encode(in));
    }
}

void CSimImage::PlaceBusWire(std::uint32_t i, void* place) {
    auto* wire = static_cast<CWire*>(m_components[i]);
    auto* cell = new (place) BusWireCell;
    cell->image = this;
    cell->LastLevel() = wire->m_nLastLevel;
    wire->m_pImageLastLevel = &cell->LastLevel();
    cell->FirstOutput() = static_cast<std::uint32_t>(m_moreOutputs.size());
    cell->OutputCount() = static_cast<std::uint32_t>(wire->m_outputs.size());
    for (COutputPort* out : wire->m_outputs) m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
    const auto open = static_cast<std::uint32_t>(m_components.size());
    cell->Input() = wire->m_bWidthError      ? UndefinedSlot()
                    : wire->m_inputs.empty() ? open
                                             : Encode(wire->m_inputs.front());
}

// A slot without bus planes is the open or the undefined one (or a one-bit port, which an
// input of another width never reads: it is linked to the undefined slot).
CBusValue CSimImage::ReadBus(std::uint32_t input, int width) const {
    const std::uint32_t slot = input & ~INVERT;
    const CBusValue* bus = m_buses[slot];
    const CBusValue value = bus != nullptr ? *bus : BusOfLevel(m_levels[slot], width);
    return (input & INVERT) != 0 ? InvertBus(value, width) : value;
}

void CSimImage::SendBus(std::uint32_t slot, std::uint32_t wake, const CBusValue& value, int delay,
                        CSimulator* sim) {
    if (CBusValue* bus = m_buses[slot])
        *bus = value;
    Wake(wake, delay, sim);
}

void CSimImage::Wake(std::uint32_t wake, int delay, CSimulator* sim) {
    if (wake == NO_WAKE)
        return;
    CSimTarget* target = (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
    sim->Post(CSimEvent{target, sim->m_nTime + delay});
}

void CSimImage::EvaluateBusGate(BusGateCell& cell, CSimulator* sim) {
    CBusGateIo io(*this, cell, sim);
    CGate::StepBus(static_cast<int>(cell.KindAndWidth() & 0xFF), io);
}

void CSimImage::EvaluateBusWire(BusWireCell& cell, CSimulator* sim) {
    CBusWireIo io(*this, cell, *static_cast<CWire*>(m_components[IndexOf(cell)]), sim);
    CWire::StepBus(io);
}
