#include "components/simimage.h"

#include <new>
#include <typeinfo>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

// And, or and xor with up to three inputs (the missing ones read open, which none of them
// tells from an absent input) and not with up to one.
template <int GateKind>
struct CSimImage::GateCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateGate<GateKind>(*this, sim); }
};
// Any other gate: its inputs in m_moreInputs from word[0], word[1] of them, kind word[2].
struct CSimImage::AnyGateCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateAnyGate(*this, sim); }
};
// A wire with one output (slot = its index): input word[0], last level word[1].
struct CSimImage::WireCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateWire(*this, sim); }
};
// A wire with another number of outputs: they lie in m_moreOutputs from word[2], `wake` of
// them.
struct CSimImage::FanOutWireCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateFanOutWire(*this, sim); }
};
// An IC: its children in m_children from word[0], word[1] of them.
struct CSimImage::IcCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateIc(*this, sim); }
};
// A device, simple or storing: its inputs in m_moreInputs from word[0], word[1] of them,
// then the code of the enclosing IC's input a pin reads (NO_PORT for none); its outputs in
// m_moreOutputs from word[2], `wake` of them, then the enclosing IC's output a pin drives
// (slot NO_PORT for none).
template <class Device>
struct CSimImage::DeviceCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateDevice<Device>(*this, sim); }
};

// The devices' Step's view of a device cell.
class CSimImage::CDeviceIo {
public:
    CDeviceIo(CSimImage* image, Cell& cell, CSimulator* sim)
        : m_image(*image),
          m_cell(cell),
          m_sim(sim),
          m_inputs(image->m_moreInputs.data() + cell.word[0]),
          m_outputs(image->m_moreOutputs.data() + cell.word[2]) {}
    int Input(std::size_t i) const {
        return i < static_cast<std::size_t>(m_cell.word[1]) ? m_image.Read(m_inputs[i])
                                                            : LEVEL_OPEN;
    }
    bool HasIcInput() const { return m_inputs[m_cell.word[1]] != NO_PORT; }
    int IcInput() const { return m_image.Read(m_inputs[m_cell.word[1]]); }
    void SendToOutputs(int level) const {
        for (std::uint32_t o = 0; o < m_cell.wake; ++o)
            m_image.Send(m_outputs[o].slot, m_outputs[o].wake, level, 1, m_sim);
    }
    void SendToIc(int level) const {
        const Output& ic = m_outputs[m_cell.wake];
        if (ic.slot != NO_PORT)
            m_image.Send(ic.slot, ic.wake, level, 1, m_sim);
    }
    void Send(std::size_t output, int level, int delay) const {
        if (output < m_cell.wake)
            m_image.Send(m_outputs[output].slot, m_outputs[output].wake, level, delay, m_sim);
    }
    void WakeAt(int time) const { m_sim->Post(CSimEvent{&m_cell, time}); }
    int Now() const { return m_sim->m_nTime; }
    CSimulator* Simulator() const { return m_sim; }

private:
    CSimImage& m_image;
    Cell& m_cell;
    CSimulator* m_sim;
    const std::uint32_t* m_inputs;
    const Output* m_outputs;
};

// What the walk over the level gathers before the cells are placed.
struct CSimImage::Collected {
    // The outputs of the components that keep running on their objects.
    std::vector<COutputPort*> others;
    // Per entry of m_children: the child's cell, or NO_PORT when the entry names the object.
    std::vector<std::uint32_t> childCells;
    // Slots the cells may need beyond their first outputs.
    std::size_t ports = 0;
    // Per IC in cell order: where its children's entries begin.
    std::vector<std::uint32_t> icChildren;
    std::size_t nextIc = 0;
};

CSimImage::Kind CSimImage::KindOf(const CComponent* component) {
    const std::type_info& type = typeid(*component);
    return type == typeid(CGate)               ? Kind::GATE
           : type == typeid(CWire)             ? Kind::WIRE
           : type == typeid(CComplexComponent) ? Kind::IC
           : type == typeid(CIoDevice)         ? Kind::DEVICE
           : type == typeid(CSequentialDevice) ? Kind::STORING_DEVICE
                                               : Kind::OBJECT;
}

CSimImage::CSimImage(CComponent* level) : m_pLevel(level) {
    Collected collected;
    const std::size_t children = level->m_children.size();
    m_children.resize(children);
    collected.childCells.resize(children);
    for (std::size_t k = 0; k < children; ++k) {
        collected.childCells[k] = Collect(level->m_children[k], collected);
        m_children[k] = level->m_children[k];
    }
    Link(collected);
}

CSimImage::~CSimImage() {
    for (std::size_t slot = 0; slot < m_ports.size(); ++slot) {
        if (m_ports[slot] == nullptr)
            continue;
        m_ports[slot]->m_pImage = nullptr;
        m_ports[slot]->m_nLevel = m_levels[slot];
    }
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        if (m_kinds[i] == Kind::WIRE) {
            auto* wire = static_cast<CWire*>(m_components[i]);
            wire->m_nLastLevel = *wire->m_pImageLastLevel;
            wire->m_pImageLastLevel = nullptr;
        }
    }
}

// The cell's index, or NO_PORT for a component that keeps running on its objects. An IC's
// children get their entries in m_children before their own children do.
std::uint32_t CSimImage::Collect(CComponent* component, Collected& collected) {
    const auto index = static_cast<std::uint32_t>(m_components.size());
    const Kind kind = KindOf(component);
    if (kind == Kind::OBJECT) {
        for (COutputPort* out : component->m_outputs) collected.others.push_back(out);
        for (CComponent* child : component->m_children) Collect(child, collected);
        return NO_PORT;
    }
    m_components.push_back(component);
    m_kinds.push_back(kind);
    component->m_nImageIndex = index;
    // Its outputs and inputs, and a pin's ports of the enclosing IC, may each need a slot.
    collected.ports += component->m_outputs.size() + component->m_inputs.size() + 2;
    if (kind == Kind::IC) {
        const std::size_t first = m_children.size();
        const std::size_t children = component->m_children.size();
        collected.icChildren.push_back(static_cast<std::uint32_t>(first));
        m_children.resize(first + children);
        collected.childCells.resize(first + children);
        for (std::size_t k = 0; k < children; ++k) {
            CComponent* child = component->m_children[k];
            const std::uint32_t cell = Collect(child, collected);
            collected.childCells[first + k] = cell;
            m_children[first + k] = child;
        }
    }
    return index;
}

CSimImage::Cell& CSimImage::CellAt(std::size_t i) const {
    return *std::launder(reinterpret_cast<Cell*>(&m_cells[i]));
}

std::uint32_t CSimImage::IndexOf(const Cell& cell) const {
    return static_cast<std::uint32_t>(reinterpret_cast<const Storage*>(&cell) - m_cells.get());
}

std::uint32_t CSimImage::SlotFor(COutputPort* out) {
    if (out->m_pImage == nullptr) {
        m_levels.push_back(out->m_nLevel);
        m_ports.push_back(out);
        m_portImages.push_back(
            {nullptr, out->m_receivers.empty() ? nullptr : out->m_receivers.front()});
        out->m_pImage = &m_portImages.back();
    }
    return static_cast<std::uint32_t>(out->m_pImage - m_portImages.data());
}

// Two negations cancel: each swaps 0 and 1 and keeps 2 and 3.
std::uint32_t CSimImage::Encode(const CInputPort* in) {
    COutputPort* link = in->m_pLink;
    if (link == nullptr)
        return static_cast<std::uint32_t>(m_components.size());  // the open slot
    return SlotFor(link) | (link->m_bNegated != in->m_bNegated ? INVERT : 0u);
}

std::uint32_t CSimImage::WakeCode(std::uint32_t slot) const {
    const CSimTarget* wake = m_portImages[slot].wake;
    if (wake == nullptr)
        return NO_WAKE;
    const auto* cell = reinterpret_cast<const Storage*>(wake);
    if (cell >= m_cells.get() && cell < m_cells.get() + m_components.size())
        return static_cast<std::uint32_t>(cell - m_cells.get());
    return OBJECT | slot;
}

void CSimImage::Link(Collected& collected) {
    const std::size_t cells = m_components.size();
    m_cells = std::make_unique<Storage[]>(cells);
    for (std::size_t e = 0; e < m_children.size(); ++e) {
        if (collected.childCells[e] != NO_PORT)
            m_children[e] = &CellAt(collected.childCells[e]);
    }
    // Slot i for cell i's first output, then the open slot, then the outputs of the
    // components that run on their objects, then every port a cell reads or drives as it is
    // placed. Port images are pointed at, so that array never grows past what is reserved
    // here.
    const std::size_t ports = cells + 1 + collected.others.size() + collected.ports;
    m_levels.reserve(ports);
    m_ports.reserve(ports);
    m_portImages.reserve(ports);
    m_levels.resize(cells + 1, LEVEL_OPEN);
    m_ports.resize(cells + 1, nullptr);
    m_portImages.resize(cells + 1);
    for (std::size_t i = 0; i < cells; ++i) {
        const CComponent* component = m_components[i];
        if (component->m_outputs.empty())
            continue;
        COutputPort* out = component->m_outputs.front();
        m_levels[i] = out->m_nLevel;
        m_ports[i] = out;
        m_portImages[i].wake = out->m_receivers.empty() ? nullptr : out->m_receivers.front();
        out->m_pImage = &m_portImages[i];
    }
    for (COutputPort* out : collected.others) SlotFor(out);

    std::vector<bool> wakesFirst(cells);
    for (std::uint32_t i = 0; i < cells; ++i) wakesFirst[i] = Place(i, collected);

    // An output wakes the cell of its first receiver, or the receiver itself.
    for (std::uint32_t slot = 0; slot < m_portImages.size(); ++slot) {
        CPortImage& port = m_portImages[slot];
        port.level = &m_levels[slot];
        if (port.wake != nullptr)
            port.wake = TargetOf(static_cast<CComponent*>(port.wake));
    }
    for (std::uint32_t i = 0; i < cells; ++i) {
        if (wakesFirst[i])
            CellAt(i).wake = m_ports[i] != nullptr ? WakeCode(i) : NO_WAKE;
    }
    for (Output& out : m_moreOutputs) {
        if (out.slot != NO_PORT)
            out.wake = WakeCode(out.slot);
    }
}

bool CSimImage::Place(std::uint32_t i, Collected& collected) {
    CComponent* component = m_components[i];
    const std::size_t inputs = component->m_inputs.size();
    const auto open = static_cast<std::int32_t>(m_components.size());
    Cell* cell = nullptr;
    // How many inputs the cell holds in its words; with none, they all go aside.
    std::size_t inlineInputs = 0;
    bool wakesFirst = true;
    const Kind kind = m_kinds[i];
    if (kind == Kind::WIRE) {
        auto* wire = static_cast<CWire*>(component);
        const std::size_t outputs = wire->m_outputs.size();
        cell = outputs == 1 ? static_cast<Cell*>(new (&m_cells[i]) WireCell)
                            : new (&m_cells[i]) FanOutWireCell;
        cell->word[0] = open;
        cell->word[1] = wire->m_nLastLevel;
        wire->m_pImageLastLevel = &cell->word[1];
        if (outputs != 1) {
            cell->word[2] = static_cast<std::int32_t>(m_moreOutputs.size());
            cell->wake = static_cast<std::uint32_t>(outputs);
            for (COutputPort* out : wire->m_outputs)
                m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
            wakesFirst = false;
        }
        inlineInputs = 1;  // a wire reads its first input only
    } else if (kind == Kind::GATE) {
        const int kind = static_cast<CGate*>(component)->m_nKind;
        inlineInputs = 3;
        if (kind == GATE_NOT && inputs <= 1) {
            cell = new (&m_cells[i]) GateCell<GATE_NOT>;
        } else if (kind == GATE_AND && inputs <= 3) {
            cell = new (&m_cells[i]) GateCell<GATE_AND>;
        } else if (kind == GATE_OR && inputs <= 3) {
            cell = new (&m_cells[i]) GateCell<GATE_OR>;
        } else if (kind == GATE_XOR && inputs <= 3) {
            cell = new (&m_cells[i]) GateCell<GATE_XOR>;
        } else {
            cell = new (&m_cells[i]) AnyGateCell;
            inlineInputs = 0;
        }
        for (std::int32_t& word : cell->word) word = open;
        if (inlineInputs == 0) {
            cell->word[0] = static_cast<std::int32_t>(m_moreInputs.size());
            cell->word[1] = static_cast<std::int32_t>(inputs);
            cell->word[2] = kind;
        }
    } else if (kind == Kind::IC) {
        cell = new (&m_cells[i]) IcCell;
        cell->word[0] = static_cast<std::int32_t>(collected.icChildren[collected.nextIc++]);
        cell->word[1] = static_cast<std::int32_t>(component->m_children.size());
        cell->image = this;
        return false;
    } else {
        auto* device = kind == Kind::DEVICE ? static_cast<CIoDevice*>(component) : nullptr;
        if (device != nullptr) {
            cell = new (&m_cells[i]) DeviceCell<CIoDevice>;
        } else {
            cell = new (&m_cells[i]) DeviceCell<CSequentialDevice>;
        }
        cell->word[0] = static_cast<std::int32_t>(m_moreInputs.size());
        cell->word[1] = static_cast<std::int32_t>(inputs);
        cell->word[2] = static_cast<std::int32_t>(m_moreOutputs.size());
        cell->wake = static_cast<std::uint32_t>(component->m_outputs.size());
        for (COutputPort* out : component->m_outputs)
            m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
        COutputPort* icOutput = device != nullptr ? device->m_pIcOutput : nullptr;
        m_moreOutputs.push_back({icOutput != nullptr ? SlotFor(icOutput) : NO_PORT, NO_WAKE});
        wakesFirst = false;
    }
    cell->image = this;
    for (std::size_t k = 0; k < inputs; ++k) {
        const std::uint32_t code = Encode(component->m_inputs[k]);
        if (inlineInputs == 0) {
            m_moreInputs.push_back(code);
        } else if (k < inlineInputs) {
            cell->word[k] = static_cast<std::int32_t>(code);
        }
    }
    if (kind == Kind::DEVICE || kind == Kind::STORING_DEVICE) {
        const CInputPort* ic =
            kind == Kind::DEVICE ? static_cast<CIoDevice*>(component)->m_pIcInput : nullptr;
        m_moreInputs.push_back(ic != nullptr ? Encode(ic) : NO_PORT);
    }
    return wakesFirst;
}

void CSimImage::Simulate(CSimulator* sim) const {
    if (KindOf(m_pLevel) != Kind::IC) {
        m_pLevel->Simulate(sim);
        return;
    }
    // CComplexComponent::Simulate of the level.
    sim->SeedRandom(1);
    for (std::size_t k = 0; k < m_pLevel->m_children.size(); ++k) m_children[k]->Simulate(sim);
}

const CSimTarget* CSimImage::ComponentOf(const CSimTarget* target) const {
    const auto* cell = reinterpret_cast<const Storage*>(target);
    if (cell >= m_cells.get() && cell < m_cells.get() + m_components.size())
        return m_components[static_cast<std::size_t>(cell - m_cells.get())];
    return target;
}

CSimTarget* CSimImage::TargetOf(CComponent* component) const {
    const std::uint32_t i = component->m_nImageIndex;
    if (i < m_components.size() && m_components[i] == component)
        return &CellAt(i);
    return component;
}

int CSimImage::Read(std::uint32_t input) const {
    const int level = m_levels[input & ~INVERT];
    return (input & INVERT) != 0 ? InvertLevel(level) : level;
}

void CSimImage::Send(std::uint32_t slot, std::uint32_t wake, int level, int delay,
                     CSimulator* sim) {
    m_levels[slot] = level;
    if (wake == NO_WAKE)
        return;
    CSimTarget* target = (wake & OBJECT) != 0 ? m_portImages[wake & ~OBJECT].wake : &CellAt(wake);
    sim->Post(CSimEvent{target, sim->m_nTime + delay});
}

// CGate::Simulate of the four common kinds, on the arrays.
template <int GateKind>
void CSimImage::EvaluateGate(const Cell& cell, CSimulator* sim) {
    auto read = [this, &cell](int k) { return Read(static_cast<std::uint32_t>(cell.word[k])); };
    int level;
    if constexpr (GateKind == GATE_NOT) {
        level = read(0);
    } else {
        const int a = read(0), b = read(1), c = read(2);
        if constexpr (GateKind == GATE_AND) {
            auto up = [](int l) { return l == LEVEL_HIGH || l == LEVEL_OPEN; };
            level = up(a) && up(b) && up(c) ? LEVEL_HIGH : LEVEL_LOW;
        } else if constexpr (GateKind == GATE_OR) {
            level = a == LEVEL_HIGH || b == LEVEL_HIGH || c == LEVEL_HIGH ? LEVEL_HIGH : LEVEL_LOW;
        } else {
            const int ones = (a == LEVEL_HIGH) + (b == LEVEL_HIGH) + (c == LEVEL_HIGH);
            level = ones == 1 ? LEVEL_HIGH : LEVEL_LOW;
        }
    }
    Send(IndexOf(cell), cell.wake, level, CGate::NextDelay(GateKind, sim), sim);
}

void CSimImage::EvaluateAnyGate(const Cell& cell, CSimulator* sim) {
    const std::uint32_t* inputs = m_moreInputs.data() + cell.word[0];
    const int level = CGate::EvaluateKind(cell.word[2], static_cast<std::size_t>(cell.word[1]),
                                          [&](std::size_t i) { return Read(inputs[i]); });
    Send(IndexOf(cell), cell.wake, level, CGate::NextDelay(cell.word[2], sim), sim);
}

// CWire::Simulate on the arrays. The level stays in the cell, where the wire reads it, and
// goes back to the wire with the image: a write into every wire object costs a cache miss an
// event.
void CSimImage::EvaluateWire(Cell& cell, CSimulator* sim) {
    const int level = Read(static_cast<std::uint32_t>(cell.word[0]));
    if (level == cell.word[1] || level == LEVEL_UNDEFINED)
        return;
    const std::uint32_t index = IndexOf(cell);
    Send(index, cell.wake, level, 1, sim);
    cell.word[1] = level;
}

void CSimImage::EvaluateFanOutWire(Cell& cell, CSimulator* sim) {
    const int level = Read(static_cast<std::uint32_t>(cell.word[0]));
    if (level == cell.word[1] || level == LEVEL_UNDEFINED)
        return;
    const Output* outputs = m_moreOutputs.data() + cell.word[2];
    for (std::uint32_t o = 0; o < cell.wake; ++o)
        Send(outputs[o].slot, outputs[o].wake, level, 1, sim);
    cell.word[1] = level;
}

// CComplexComponent::Simulate on the cells.
void CSimImage::EvaluateIc(const Cell& cell, CSimulator* sim) {
    sim->SeedRandom(1);
    CSimTarget* const* children = m_children.data() + cell.word[0];
    for (std::int32_t k = 0; k < cell.word[1]; ++k) children[k]->Simulate(sim);
}

template <class Device>
void CSimImage::EvaluateDevice(Cell& cell, CSimulator* sim) {
    CDeviceIo io(this, cell, sim);
    static_cast<Device*>(m_components[IndexOf(cell)])->Step(io);
}
