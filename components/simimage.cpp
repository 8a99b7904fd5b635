#include "components/simimage.h"

#include <new>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/simimageinline.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

// And, or and xor with up to three inputs (the missing ones read open, which none of them
// tells from an absent input) and not with up to one.
template <int GateKind>
struct CSimImage::GateCell final : Cell {
    std::uint32_t& Input(std::size_t k) { return word[k]; }
    void Simulate(CSimulator* sim) override { image->EvaluateGate<GateKind>(*this, sim); }
};
// Any other gate.
struct CSimImage::AnyGateCell final : Cell {
    std::uint32_t& FirstInput() { return word[0]; }
    std::uint32_t& InputCount() { return word[1]; }
    std::uint32_t& GateType() { return word[2]; }
    void Simulate(CSimulator* sim) override { image->EvaluateAnyGate(*this, sim); }
};
// A wire; with one output (slot = its index) unless FanOut.
template <bool FanOut>
struct CSimImage::WireCell final : Cell {
    std::uint32_t& Input() { return word[0]; }
    // An int's own bytes may be read as unsigned and back, so the wire can point at them.
    int& LastLevel() { return reinterpret_cast<int&>(word[1]); }
    std::uint32_t& FirstOutput() { return word[2]; }
    std::uint32_t& OutputCount() { return wake; }
    void Simulate(CSimulator* sim) override { image->EvaluateWire<FanOut>(*this, sim); }
};
struct CSimImage::IcCell final : Cell {
    std::uint32_t& FirstChild() { return word[0]; }
    std::uint32_t& ChildCount() { return word[1]; }
    void Simulate(CSimulator* sim) override { image->EvaluateIc(*this, sim); }
};
// A device, simple or storing: after its inputs the code of the enclosing IC's input a pin
// reads (NO_PORT for none), after its outputs the enclosing IC's output a pin drives (slot
// NO_PORT for none).
struct CSimImage::DeviceCellBase : Cell {
    std::uint32_t& FirstInput() { return word[0]; }
    std::uint32_t& InputCount() { return word[1]; }
    std::uint32_t& FirstOutput() { return word[2]; }
    std::uint32_t& OutputCount() { return wake; }
};
template <class Device>
struct CSimImage::DeviceCell final : DeviceCellBase {
    void Simulate(CSimulator* sim) override { image->EvaluateDevice<Device>(*this, sim); }
};

// A common gate's view for CGate::StepKind: the count is the cell's fixed one, so the
// kernel's loop unrolls.
template <int GateKind>
class CSimImage::CGateIo {
public:
    CGateIo(CSimImage& image, GateCell<GateKind>& cell, CSimulator* sim)
        : m_image(image), m_cell(cell), m_sim(sim) {}
    static constexpr std::size_t InputCount() { return GateKind == GATE_NOT ? 1 : 3; }
    int Input(std::size_t i) const { return m_image.Read(m_cell.Input(i)); }
    CSimulator* Simulator() const { return m_sim; }
    void Send(int level, int delay) const {
        m_image.Send(m_image.IndexOf(m_cell), m_cell.wake, level, delay, m_sim);
    }

private:
    CSimImage& m_image;
    GateCell<GateKind>& m_cell;
    CSimulator* m_sim;
};

class CSimImage::CAnyGateIo {
public:
    CAnyGateIo(CSimImage& image, AnyGateCell& cell, CSimulator* sim)
        : m_image(image),
          m_cell(cell),
          m_sim(sim),
          m_inputs(image.m_moreInputs.data() + cell.FirstInput()) {}
    std::size_t InputCount() const { return m_cell.InputCount(); }
    int Input(std::size_t i) const { return m_image.Read(m_inputs[i]); }
    CSimulator* Simulator() const { return m_sim; }
    void Send(int level, int delay) const {
        m_image.Send(m_image.IndexOf(m_cell), m_cell.wake, level, delay, m_sim);
    }

private:
    CSimImage& m_image;
    AnyGateCell& m_cell;
    CSimulator* m_sim;
    const std::uint32_t* m_inputs;
};

// CWire::Step's view. The level stays in the cell, where the wire reads it, and goes back to
// the wire with the image: a write into every wire object costs a cache miss an event.
template <bool FanOut>
class CSimImage::CWireIo {
public:
    CWireIo(CSimImage& image, WireCell<FanOut>& cell, CSimulator* sim)
        : m_image(image), m_cell(cell), m_sim(sim) {}
    int Input() const { return m_image.Read(m_cell.Input()); }
    int LastLevel() const { return m_cell.LastLevel(); }
    void SetLastLevel(int level) const { m_cell.LastLevel() = level; }
    void SendToOutputs(int level) const {
        if constexpr (FanOut) {
            const Output* outputs = m_image.m_moreOutputs.data() + m_cell.FirstOutput();
            for (std::uint32_t o = 0; o < m_cell.OutputCount(); ++o)
                m_image.Send(outputs[o].slot, outputs[o].wake, level, 1, m_sim);
        } else {
            m_image.Send(m_image.IndexOf(m_cell), m_cell.wake, level, 1, m_sim);
        }
    }

private:
    CSimImage& m_image;
    WireCell<FanOut>& m_cell;
    CSimulator* m_sim;
};

// The devices' Step's view of a device cell.
class CSimImage::CDeviceIo {
public:
    CDeviceIo(CSimImage* image, DeviceCellBase& cell, CSimulator* sim)
        : m_image(*image),
          m_cell(cell),
          m_sim(sim),
          m_inputs(image->m_moreInputs.data() + cell.FirstInput()),
          m_outputs(image->m_moreOutputs.data() + cell.FirstOutput()) {}
    int Input(std::size_t i) const {
        return i < m_cell.InputCount() ? m_image.Read(m_inputs[i]) : LEVEL_OPEN;
    }
    bool HasIcInput() const { return m_inputs[m_cell.InputCount()] != NO_PORT; }
    int IcInput() const { return m_image.Read(m_inputs[m_cell.InputCount()]); }
    void SendToOutputs(int level) const {
        for (std::uint32_t o = 0; o < m_cell.OutputCount(); ++o)
            m_image.Send(m_outputs[o].slot, m_outputs[o].wake, level, 1, m_sim);
    }
    void SendToIc(int level) const {
        const Output& ic = m_outputs[m_cell.OutputCount()];
        if (ic.slot != NO_PORT)
            m_image.Send(ic.slot, ic.wake, level, 1, m_sim);
    }
    void Send(std::size_t output, int level, int delay) const {
        if (output < m_cell.OutputCount())
            m_image.Send(m_outputs[output].slot, m_outputs[output].wake, level, delay, m_sim);
    }
    void WakeAt(int time) const { m_sim->Post(CSimEvent{&m_cell, time}); }
    int Now() const { return m_sim->m_nTime; }
    CSimulator* Simulator() const { return m_sim; }

private:
    CSimImage& m_image;
    DeviceCellBase& m_cell;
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

namespace {

bool HasBusPort(const CComponent* component) {
    for (const CPort* port : component->m_inputs)
        if (port->m_nWidth > 1)
            return true;
    for (const CPort* port : component->m_outputs)
        if (port->m_nWidth > 1)
            return true;
    return false;
}

}  // namespace

CSimImage::Kind CSimImage::KindOf(const CComponent* component) {
    const ComponentKind kind = component->GetKind();
    if (IsGate(kind))
        return static_cast<const CGate*>(component)->GetBusWidth() > 1 ? Kind::BUS_GATE
                                                                       : Kind::GATE;
    if (kind == ComponentKind::WIRE)
        return static_cast<const CWire*>(component)->m_nWidth > 1 ? Kind::BUS_WIRE : Kind::WIRE;
    if (kind == ComponentKind::IC)
        return Kind::IC;
    if (IsLibraryDevice(kind))
        return Kind::LIBRARY;
    if (kind == ComponentKind::TUNNEL)
        return TunnelFitsCell(component) ? Kind::TUNNEL : Kind::OBJECT;
    if (!IsIoDevice(kind) && !IsStoringDevice(kind))
        return Kind::OBJECT;
    if (HasBusPort(component))
        return Kind::OBJECT;
    return IsIoDevice(kind) ? Kind::DEVICE : Kind::STORING_DEVICE;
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
        if (m_kinds[i] == Kind::WIRE || m_kinds[i] == Kind::BUS_WIRE) {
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
    // A tunnel's feeds are needed to place it; the links do not change while the image lives.
    if (auto* tunnel = KindCast<CTunnel>(component))
        tunnel->FindFeeds();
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

std::uint32_t CSimImage::SlotFor(COutputPort* out) {
    if (out->m_pImage == nullptr) {
        m_levels.push_back(out->m_nLevel);
        m_buses.push_back(out->m_pBus.get());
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
    if (link->m_nWidth != in->m_nWidth)
        return UndefinedSlot();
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
    // Slot i for cell i's first output, then the open slot and the undefined slot, then the
    // outputs of the components that run on their objects, then every port a cell reads or
    // drives as it is placed. Port images are pointed at, so that array never grows past
    // what is reserved here.
    const std::size_t ports = cells + 2 + collected.others.size() + collected.ports;
    m_levels.reserve(ports);
    m_buses.reserve(ports);
    m_ports.reserve(ports);
    m_portImages.reserve(ports);
    m_levels.resize(cells + 2, LEVEL_OPEN);
    m_levels[UndefinedSlot()] = LEVEL_UNDEFINED;
    m_buses.resize(cells + 2, nullptr);
    m_buses[cells] = &m_openBus;
    m_buses[UndefinedSlot()] = &m_undefinedBus;
    m_ports.resize(cells + 2, nullptr);
    m_portImages.resize(cells + 2);
    for (std::size_t i = 0; i < cells; ++i) {
        const CComponent* component = m_components[i];
        if (component->m_outputs.empty())
            continue;
        COutputPort* out = component->m_outputs.front();
        m_levels[i] = out->m_nLevel;
        m_buses[i] = out->m_pBus.get();
        m_ports[i] = out;
        m_portImages[i].wake = out->m_receivers.empty() ? nullptr : out->m_receivers.front();
        out->m_pImage = &m_portImages[i];
    }
    for (COutputPort* out : collected.others) SlotFor(out);

    m_busMasks.assign(cells, 0);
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
    const auto open = static_cast<std::uint32_t>(m_components.size());
    void* place = &m_cells[i];
    // Every class is a Cell with other names for its words, so each fits the storage.
    static_assert(sizeof(GateCell<GATE_AND>) == sizeof(Storage) &&
                  sizeof(AnyGateCell) == sizeof(Storage) &&
                  sizeof(WireCell<true>) == sizeof(Storage) && sizeof(IcCell) == sizeof(Storage) &&
                  sizeof(DeviceCell<CIoDevice>) == sizeof(Storage));
    switch (m_kinds[i]) {
        case Kind::WIRE: {
            auto* wire = static_cast<CWire*>(component);
            const std::size_t outputs = wire->m_outputs.size();
            // A wire reads its first input only; across a width error it reads undefined.
            auto input = [&] {
                return wire->m_bWidthError ? UndefinedSlot()
                       : inputs > 0        ? Encode(wire->m_inputs.front())
                                           : open;
            };
            if (outputs == 1) {
                auto* cell = new (place) WireCell<false>;
                cell->image = this;
                cell->Input() = input();
                cell->LastLevel() = wire->m_nLastLevel;
                wire->m_pImageLastLevel = &cell->LastLevel();
                return true;
            }
            auto* cell = new (place) WireCell<true>;
            cell->image = this;
            cell->LastLevel() = wire->m_nLastLevel;
            wire->m_pImageLastLevel = &cell->LastLevel();
            cell->FirstOutput() = static_cast<std::uint32_t>(m_moreOutputs.size());
            cell->OutputCount() = static_cast<std::uint32_t>(outputs);
            for (COutputPort* out : wire->m_outputs)
                m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
            cell->Input() = input();
            return false;
        }
        case Kind::GATE: {
            const int type = static_cast<CGate*>(component)->m_nKind;
            const auto common = [&](auto* cell) {
                cell->image = this;
                for (std::size_t k = 0; k < 3; ++k)
                    cell->Input(k) = k < inputs ? Encode(component->m_inputs[k]) : open;
                return true;
            };
            if (type == GATE_NOT && inputs <= 1)
                return common(new (place) GateCell<GATE_NOT>);
            if (type == GATE_AND && inputs <= 3)
                return common(new (place) GateCell<GATE_AND>);
            if (type == GATE_OR && inputs <= 3)
                return common(new (place) GateCell<GATE_OR>);
            if (type == GATE_XOR && inputs <= 3)
                return common(new (place) GateCell<GATE_XOR>);
            auto* cell = new (place) AnyGateCell;
            cell->image = this;
            cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
            cell->InputCount() = static_cast<std::uint32_t>(inputs);
            cell->GateType() = static_cast<std::uint32_t>(type);
            for (CInputPort* in : component->m_inputs) m_moreInputs.push_back(Encode(in));
            return true;
        }
        case Kind::BUS_GATE:
            PlaceBusGate(i, place);
            return true;
        case Kind::BUS_WIRE:
            PlaceBusWire(i, place);
            return false;
        case Kind::LIBRARY:
            PlaceLibrary(i, place);
            return false;
        case Kind::TUNNEL:
            PlaceTunnel(i, place);
            return false;
        case Kind::IC: {
            auto* cell = new (place) IcCell;
            cell->image = this;
            cell->FirstChild() = collected.icChildren[collected.nextIc++];
            cell->ChildCount() = static_cast<std::uint32_t>(component->m_children.size());
            return false;
        }
        default: {
            auto* device =
                m_kinds[i] == Kind::DEVICE ? static_cast<CIoDevice*>(component) : nullptr;
            DeviceCellBase* cell = nullptr;
            if (device != nullptr) {
                cell = new (place) DeviceCell<CIoDevice>;
            } else {
                cell = new (place) DeviceCell<CSequentialDevice>;
            }
            cell->image = this;
            cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
            cell->InputCount() = static_cast<std::uint32_t>(inputs);
            cell->FirstOutput() = static_cast<std::uint32_t>(m_moreOutputs.size());
            cell->OutputCount() = static_cast<std::uint32_t>(component->m_outputs.size());
            for (COutputPort* out : component->m_outputs)
                m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
            COutputPort* icOutput = device != nullptr ? device->m_pIcOutput : nullptr;
            m_moreOutputs.push_back({icOutput != nullptr ? SlotFor(icOutput) : NO_PORT, NO_WAKE});
            for (CInputPort* in : component->m_inputs) m_moreInputs.push_back(Encode(in));
            const CInputPort* icInput = device != nullptr ? device->m_pIcInput : nullptr;
            m_moreInputs.push_back(icInput != nullptr ? Encode(icInput) : NO_PORT);
            return false;
        }
    }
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

template <int GateKind>
void CSimImage::EvaluateGate(GateCell<GateKind>& cell, CSimulator* sim) {
    CGateIo<GateKind> io(*this, cell, sim);
    CGate::StepKind<GateKind>(io);
}

void CSimImage::EvaluateAnyGate(AnyGateCell& cell, CSimulator* sim) {
    CAnyGateIo io(*this, cell, sim);
    CGate::Step(static_cast<int>(cell.GateType()), io);
}

template <bool FanOut>
void CSimImage::EvaluateWire(WireCell<FanOut>& cell, CSimulator* sim) {
    CWireIo<FanOut> io(*this, cell, sim);
    CWire::Step(io);
}

// CComplexComponent::Simulate on the cells.
void CSimImage::EvaluateIc(IcCell& cell, CSimulator* sim) {
    sim->SeedRandom(1);
    CSimTarget* const* children = m_children.data() + cell.FirstChild();
    for (std::uint32_t k = 0; k < cell.ChildCount(); ++k) children[k]->Simulate(sim);
}

template <class Device>
void CSimImage::EvaluateDevice(DeviceCell<Device>& cell, CSimulator* sim) {
    CDeviceIo io(this, cell, sim);
    static_cast<Device*>(m_components[IndexOf(cell)])->Step(io);
}
