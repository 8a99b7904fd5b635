#include "components/simimage.h"

#include <new>
#include <typeinfo>

#include "components/gate.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

// And, or and xor with up to three inputs (the missing ones read open, which none of them
// tells from an absent input) and not with up to one.
template <int Kind>
struct CSimImage::GateCell final : Cell {
    void Simulate(CSimulator* sim) override { image->EvaluateGate<Kind>(*this, sim); }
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

namespace {

bool IsGate(const CComponent* component) {
    return typeid(*component) == typeid(CGate);
}
bool IsWire(const CComponent* component) {
    return typeid(*component) == typeid(CWire);
}

}  // namespace

CSimImage::CSimImage(CComponent* level) {
    std::vector<COutputPort*> others;
    for (CComponent* child : level->m_children) Collect(child, others);
    Link(others);
}

CSimImage::~CSimImage() {
    for (std::size_t slot = 0; slot < m_ports.size(); ++slot) {
        if (m_ports[slot] == nullptr)
            continue;
        m_ports[slot]->m_pImage = nullptr;
        m_ports[slot]->m_nLevel = m_levels[slot];
    }
    for (CComponent* component : m_components) {
        if (IsWire(component))
            static_cast<CWire*>(component)->m_pImageLastLevel = nullptr;
    }
}

void CSimImage::Collect(CComponent* component, std::vector<COutputPort*>& others) {
    if (IsGate(component) || IsWire(component)) {
        m_components.push_back(component);
        return;
    }
    for (COutputPort* out : component->m_outputs) others.push_back(out);
    for (CComponent* child : component->m_children) Collect(child, others);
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

// Two negations cancel: each swaps 0 and 1 and keeps 2 and 3. A driver whose first
// receiver is this cell wakes the cell.
std::uint32_t CSimImage::InputCode(std::uint32_t cell, const CComponent* component, std::size_t k) {
    const CInputPort* in = component->m_inputs[k];
    COutputPort* link = in->m_pLink;
    if (link == nullptr)
        return static_cast<std::uint32_t>(m_components.size());
    const std::uint32_t slot = SlotFor(link);
    if (link->m_receivers.front() == component)
        m_portImages[slot].wake = &CellAt(cell);
    return slot | (link->m_bNegated != in->m_bNegated ? INVERT : 0u);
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

void CSimImage::Link(const std::vector<COutputPort*>& others) {
    const std::size_t cells = m_components.size();
    m_cells = std::make_unique<Storage[]>(cells);
    // Slot i for cell i's first output, then the open slot, then every other output of the
    // level and the drivers of its inputs from outside it. Port images are pointed at, so
    // that array never grows past what is reserved here.
    std::size_t ports = cells + 1 + others.size();
    for (const CComponent* component : m_components)
        ports += component->m_outputs.size() + component->m_inputs.size();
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
    for (COutputPort* out : others) SlotFor(out);
    for (const CComponent* component : m_components) {
        for (std::size_t k = 1; k < component->m_outputs.size(); ++k)
            SlotFor(component->m_outputs[k]);
    }

    const auto open = static_cast<std::int32_t>(cells);
    for (std::uint32_t i = 0; i < cells; ++i) {
        CComponent* component = m_components[i];
        const std::size_t inputs = component->m_inputs.size();
        Cell* cell = nullptr;
        std::size_t inlineInputs = 3;  // how many inputs the cell holds; the rest go aside
        if (IsWire(component)) {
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
            }
            inlineInputs = 1;  // a wire reads its first input only
        } else {
            const int kind = static_cast<CGate*>(component)->m_nKind;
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
        }
        cell->image = this;
        for (std::size_t k = 0; k < inputs; ++k) {
            const std::uint32_t code = InputCode(i, component, k);
            if (inlineInputs == 0) {
                m_moreInputs.push_back(code);
            } else if (k < inlineInputs) {
                cell->word[k] = static_cast<std::int32_t>(code);
            }
        }
    }

    for (std::uint32_t slot = 0; slot < m_portImages.size(); ++slot)
        m_portImages[slot].level = &m_levels[slot];
    for (std::uint32_t i = 0; i < cells; ++i) {
        Cell& cell = CellAt(i);
        if (typeid(cell) == typeid(FanOutWireCell))
            continue;
        cell.wake = m_ports[i] != nullptr ? WakeCode(i) : NO_WAKE;
    }
    for (Output& out : m_moreOutputs) out.wake = WakeCode(out.slot);
}

const CSimTarget* CSimImage::ComponentOf(const CSimTarget* target) const {
    const auto* cell = reinterpret_cast<const Storage*>(target);
    if (cell >= m_cells.get() && cell < m_cells.get() + m_components.size())
        return m_components[static_cast<std::size_t>(cell - m_cells.get())];
    return target;
}

int CSimImage::Read(std::int32_t input) const {
    const auto code = static_cast<std::uint32_t>(input);
    const int level = m_levels[code & ~INVERT];
    return (code & INVERT) != 0 ? InvertLevel(level) : level;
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
template <int Kind>
void CSimImage::EvaluateGate(const Cell& cell, CSimulator* sim) {
    int level;
    if constexpr (Kind == GATE_NOT) {
        level = Read(cell.word[0]);
    } else {
        const int a = Read(cell.word[0]), b = Read(cell.word[1]), c = Read(cell.word[2]);
        if constexpr (Kind == GATE_AND) {
            auto up = [](int l) { return l == LEVEL_HIGH || l == LEVEL_OPEN; };
            level = up(a) && up(b) && up(c) ? LEVEL_HIGH : LEVEL_LOW;
        } else if constexpr (Kind == GATE_OR) {
            level = a == LEVEL_HIGH || b == LEVEL_HIGH || c == LEVEL_HIGH ? LEVEL_HIGH : LEVEL_LOW;
        } else {
            const int ones = (a == LEVEL_HIGH) + (b == LEVEL_HIGH) + (c == LEVEL_HIGH);
            level = ones == 1 ? LEVEL_HIGH : LEVEL_LOW;
        }
    }
    Send(IndexOf(cell), cell.wake, level, CGate::NextDelay(Kind), sim);
}

void CSimImage::EvaluateAnyGate(const Cell& cell, CSimulator* sim) {
    const std::uint32_t* inputs = m_moreInputs.data() + cell.word[0];
    const int level = CGate::EvaluateKind(
        cell.word[2], static_cast<std::size_t>(cell.word[1]),
        [&](std::size_t i) { return Read(static_cast<std::int32_t>(inputs[i])); });
    Send(IndexOf(cell), cell.wake, level, CGate::NextDelay(cell.word[2]), sim);
}

// CWire::Simulate on the arrays; painting reads the wire's own field.
void CSimImage::EvaluateWire(Cell& cell, CSimulator* sim) {
    const int level = Read(cell.word[0]);
    if (level == cell.word[1] || level == LEVEL_UNDEFINED)
        return;
    const std::uint32_t index = IndexOf(cell);
    Send(index, cell.wake, level, 1, sim);
    cell.word[1] = level;
    static_cast<CWire*>(m_components[index])->m_nLastLevel = level;
}

void CSimImage::EvaluateFanOutWire(Cell& cell, CSimulator* sim) {
    const int level = Read(cell.word[0]);
    if (level == cell.word[1] || level == LEVEL_UNDEFINED)
        return;
    const Output* outputs = m_moreOutputs.data() + cell.word[2];
    for (std::uint32_t o = 0; o < cell.wake; ++o)
        Send(outputs[o].slot, outputs[o].wake, level, 1, sim);
    cell.word[1] = level;
    static_cast<CWire*>(m_components[IndexOf(cell)])->m_nLastLevel = level;
}
