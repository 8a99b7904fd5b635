// The image's cells for gates and wires wider than one bit.
#include <new>

#include "components/gate.h"
#include "components/simimage.h"
#include "components/simimageinline.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

// And, or and xor with up to three inputs and not with up to one, as GateCell.
template <int GateKind>
struct CSimImage::BusGateCell final : Cell {
    // The word is an encoded slot, not a value: it may carry the INVERT flag, which Read and
    // ReadBus strip and apply.
    std::uint32_t Input(std::size_t k) const { return word[k]; }
    // A constant, so the kernel's loop has a fixed length; a gate with fewer inputs has its spare
    // words filled by PlaceBusGate.
    static constexpr std::size_t InputCount() { return GateKind == GATE_NOT ? 1 : 3; }
    void Simulate(CSimulator* sim) override {
        image->EvaluateBusGate<BusGateCell, GateKind>(*this, sim);
    }
};
// Any other gate wider than one bit.
struct CSimImage::AnyBusGateCell final : Cell {
    std::uint32_t& FirstInput() { return word[0]; }
    std::uint32_t& Count() { return word[1]; }
    std::uint32_t& GateType() { return word[2]; }
    // word[0] is an index into m_moreInputs rather than a pointer, since that vector still grows
    // while further cells are placed.
    std::uint32_t Input(std::size_t k) const { return image->m_moreInputs[word[0] + k]; }
    std::size_t InputCount() const { return word[1]; }
    void Simulate(CSimulator* sim) override;
};

// Always with its outputs in m_moreOutputs; the value last passed on stays in the wire.
struct CSimImage::BusWireCell final : Cell {
    std::uint32_t& Input() { return word[0]; }
    // Negative as long as the wire has passed nothing on, which LastBus tests. The wire itself
    // holds a pointer to this word, set in PlaceBusWire.
    int& LastLevel() { return reinterpret_cast<int&>(word[1]); }
    std::uint32_t& FirstOutput() { return word[2]; }
    // Each entry in m_moreOutputs has its own wake, so the cell's wake field is free to hold their
    // count.
    std::uint32_t& OutputCount() { return wake; }
    void Simulate(CSimulator* sim) override { image->EvaluateBusWire(*this, sim); }
};

// CGate::StepBusKind's view; the controls read as one bit.
template <class TCell, int GateKind>
class CSimImage::CBusGateIo {
public:
    CBusGateIo(CSimImage& image, TCell& cell, CSimulator* sim)
        : m_image(image), m_cell(cell), m_sim(sim), m_nIndex(image.IndexOf(cell)) {}
    std::size_t InputCount() const { return m_cell.InputCount(); }
    int Input(std::size_t i) const { return m_image.Read(m_cell.Input(i)); }
    CBusValue InputBus(std::size_t i) const { return m_image.ReadBus(m_cell.Input(i)); }
    std::uint64_t Mask() const { return m_image.m_busMasks[m_nIndex]; }
    CSimulator* Simulator() const { return m_sim; }
    // The gate's index among the components is also the slot of its output, and the cell's wake
    // names what runs after the delay.
    void SendBus(const CBusValue& value, int delay) const {
        m_image.SendBus(m_nIndex, m_cell.wake, value, delay, m_sim);
    }

private:
    CSimImage& m_image;
    TCell& m_cell;
    CSimulator* m_sim;
    std::uint32_t m_nIndex;
};

// Turns the kind stored at run time into the template argument the kernel needs. GATE_NOT gets
// here only with two or more inputs, because PlaceBusGate gives a smaller one a BusGateCell.
void CSimImage::AnyBusGateCell::Simulate(CSimulator* sim) {
    switch (GateType()) {
        case GATE_TRISTATE:
            image->EvaluateBusGate<AnyBusGateCell, GATE_TRISTATE>(*this, sim);
            break;
        case GATE_MUX:
            image->EvaluateBusGate<AnyBusGateCell, GATE_MUX>(*this, sim);
            break;
        case GATE_AND:
            image->EvaluateBusGate<AnyBusGateCell, GATE_AND>(*this, sim);
            break;
        case GATE_OR:
            image->EvaluateBusGate<AnyBusGateCell, GATE_OR>(*this, sim);
            break;
        case GATE_XOR:
            image->EvaluateBusGate<AnyBusGateCell, GATE_XOR>(*this, sim);
            break;
        default:
            image->EvaluateBusGate<AnyBusGateCell, GATE_NOT>(*this, sim);
            break;
    }
}

// CWire::StepBus's view.
class CSimImage::CBusWireIo {
public:
    CBusWireIo(CSimImage& image, BusWireCell& cell, CSimulator* sim)
        : m_image(image),
          m_cell(cell),
          m_sim(sim),
          m_nIndex(image.IndexOf(cell)),
          m_nMask(image.m_busMasks[m_nIndex]) {}
    // The cut to the wire's width is needed after a negation: ReadBus flips all 64 bits that are
    // neither undefined nor open. A 4-bit 0101 comes back as 1010 with ones in every higher bit,
    // and the mask 0xF leaves 1010.
    CBusValue InputBus() const {
        const CBusValue in = m_image.ReadBus(m_cell.Input());
        return {in.value & m_nMask, in.undefined & m_nMask, in.open & m_nMask};
    }
    CBusValue LastBus() const {
        // Nothing passed yet: every bit of the wire's width counts as undefined.
        if (m_cell.LastLevel() < 0)
            return CBusValue{0, m_nMask, 0};
        // CWire::PassedBus on the slots: the first load's planes, without the wire's object.
        if (m_cell.OutputCount() > 0) {
            // A load with a one-bit slot has no planes here, so the lookup gives null and the
            // value kept in the wire is used instead, as it is for a wire without loads.
            const std::uint32_t slot = m_image.m_moreOutputs[m_cell.FirstOutput()].slot;
            if (const CBusValue* bus = m_image.m_buses[slot])
                return *bus;
        }
        return Wire().m_lastBus;
    }
    // Both places must change together: LastBus looks at the cell's level first and may then fall
    // back on the wire's m_lastBus.
    void SetLastBus(const CBusValue& value) const {
        Wire().m_lastBus = value;
        m_cell.LastLevel() = CWire::SummaryLevel(value);
    }
    // Stores the value in every load's slot now and wakes what hangs on it one time step later; an
    // output with NO_WAKE only takes the value.
    void SendBusToOutputs(const CBusValue& value) const {
        const Output* outputs = m_image.m_moreOutputs.data() + m_cell.FirstOutput();
        for (std::uint32_t o = 0; o < m_cell.OutputCount(); ++o)
            m_image.SendBus(outputs[o].slot, outputs[o].wake, value, 1, m_sim);
    }

private:
    CWire& Wire() const { return *static_cast<CWire*>(m_image.m_components[m_nIndex]); }

    CSimImage& m_image;
    BusWireCell& m_cell;
    CSimulator* m_sim;
    std::uint32_t m_nIndex;
    std::uint64_t m_nMask;
};

void CSimImage::PlaceBusGate(std::uint32_t i, void* place) {
    // CellAt and IndexOf count through m_cells in steps of Storage, so a cell of another size
    // would break the way from a cell to its index.
    static_assert(sizeof(BusGateCell<GATE_AND>) == sizeof(Storage) &&
                  sizeof(AnyBusGateCell) == sizeof(Storage) &&
                  sizeof(BusWireCell) == sizeof(Storage));
    auto* gate = static_cast<CGate*>(m_components[i]);
    const int type = gate->m_nKind;
    const std::size_t inputs = gate->m_inputs.size();
    // The slot just past the components' own reads as open; it stands in for inputs that do not
    // exist.
    const auto open = static_cast<std::uint32_t>(m_components.size());
    m_busMasks[i] = WidthMask(gate->GetBusWidth());
    // A data input of another width than the gate's reads undefined, as on the objects.
    auto code = [&](std::size_t k) {
        const CInputPort* in = gate->m_inputs[k];
        const bool across = !CGate::IsControlInput(type, k) && in->m_nWidth != gate->GetBusWidth();
        return across ? UndefinedSlot() : Encode(in);
    };
    const auto common = [&](auto* cell) {
        cell->image = this;
        // All three words are always set, as the kernel reads all three: a gate with two inputs
        // gets code(0), code(1) and open.
        for (std::size_t k = 0; k < 3; ++k) cell->word[k] = k < inputs ? code(k) : open;
    };
    if (type == GATE_NOT && inputs <= 1)
        return common(new (place) BusGateCell<GATE_NOT>);
    if (type == GATE_AND && inputs <= 3)
        return common(new (place) BusGateCell<GATE_AND>);
    if (type == GATE_OR && inputs <= 3)
        return common(new (place) BusGateCell<GATE_OR>);
    if (type == GATE_XOR && inputs <= 3)
        return common(new (place) BusGateCell<GATE_XOR>);
    auto* cell = new (place) AnyBusGateCell;
    cell->image = this;
    // Taken before the pushes below, so that it names the first of this gate's entries; they must
    // stay in one unbroken run, as Input adds k to it.
    cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
    cell->Count() = static_cast<std::uint32_t>(inputs);
    cell->GateType() = static_cast<std::uint32_t>(type);
    for (std::size_t k = 0; k < inputs; ++k) m_moreInputs.push_back(code(k));
}

void CSimImage::PlaceBusWire(std::uint32_t i, void* place) {
    auto* wire = static_cast<CWire*>(m_components[i]);
    auto* cell = new (place) BusWireCell;
    cell->image = this;
    m_busMasks[i] = WidthMask(wire->m_nWidth);
    cell->LastLevel() = wire->m_nLastLevel;
    // From here on the wire reaches its last level through the cell, so the cell must stay at this
    // address while the wire uses the pointer. The level is copied in first, so nothing is lost in
    // the change.
    wire->m_pImageLastLevel = &cell->LastLevel();
    cell->FirstOutput() = static_cast<std::uint32_t>(m_moreOutputs.size());
    cell->OutputCount() = static_cast<std::uint32_t>(wire->m_outputs.size());
    // Entries follow the order of m_outputs, so the first one belongs to the first load, which
    // LastBus reads.
    for (COutputPort* out : wire->m_outputs) m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
    const auto open = static_cast<std::uint32_t>(m_components.size());
    // Across a width error, or from an input of another width (a damaged file), undefined.
    const CInputPort* in = wire->m_inputs.empty() ? nullptr : wire->m_inputs.front();
    // The order of the cases matters: a width error wins over any input, and the test for a
    // missing input comes before its width is read.
    cell->Input() = wire->m_bWidthError              ? UndefinedSlot()
                    : in == nullptr                  ? open
                    : in->m_nWidth != wire->m_nWidth ? UndefinedSlot()
                                                     : Encode(in);
}

template <class TCell, int GateKind>
void CSimImage::EvaluateBusGate(TCell& cell, CSimulator* sim) {
    // The view lives only for this step; the state it works on stays in the image's slots.
    CBusGateIo<TCell, GateKind> io(*this, cell, sim);
    CGate::StepBusKind<GateKind>(io);
}

void CSimImage::EvaluateBusWire(BusWireCell& cell, CSimulator* sim) {
    CBusWireIo io(*this, cell, sim);
    CWire::StepBus(io);
}
