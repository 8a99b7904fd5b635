#include "components/simimage.h"

#include <unordered_map>

#include "components/gate.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

CSimImage::CSimImage(CComponent* level) {
    std::vector<COutputPort*> others;
    for (CComponent* child : level->m_children) Collect(child, others);
    Link(others);
}

CSimImage::~CSimImage() {
    for (std::size_t slot = 0; slot < m_ports.size(); ++slot) {
        m_ports[slot]->m_pImage = nullptr;
        m_ports[slot]->m_nLevel = m_levels[slot];
    }
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].kind == WIRE)
            static_cast<CWire*>(m_components[i])->m_pImageLastLevel = nullptr;
    }
}

void CSimImage::Collect(CComponent* component, std::vector<COutputPort*>& others) {
    if (dynamic_cast<CGate*>(component) != nullptr || dynamic_cast<CWire*>(component) != nullptr) {
        m_components.push_back(component);
        return;
    }
    for (COutputPort* out : component->m_outputs) others.push_back(out);
    for (CComponent* child : component->m_children) Collect(child, others);
}

void CSimImage::Link(const std::vector<COutputPort*>& others) {
    m_cells.resize(m_components.size());
    auto& cellOf = m_cellOf;
    std::size_t ports = others.size();
    cellOf.reserve(m_components.size());
    for (std::uint32_t i = 0; i < m_components.size(); ++i) {
        cellOf.emplace(m_components[i], i);
        // Its outputs, and room for drivers of its inputs from outside the level.
        ports += m_components[i]->m_outputs.size() + m_components[i]->m_inputs.size();
    }
    auto wakeFor = [&](const COutputPort* out) -> CSimTarget* {
        if (out->m_receivers.empty())
            return nullptr;
        const auto cell = cellOf.find(out->m_receivers.front());
        if (cell != cellOf.end())
            return &m_cells[cell->second];
        return out->m_receivers.front();
    };
    // Every output port of the level gets a slot, and its port image at once, which then
    // tells the slot; that array is pointed at, so it never grows past what is reserved here.
    m_levels.reserve(ports);
    m_portImages.reserve(ports);
    auto slotFor = [&](COutputPort* out) {
        if (out->m_pImage == nullptr) {
            m_levels.push_back(out->m_nLevel);
            m_ports.push_back(out);
            m_portImages.emplace_back();
            out->m_pImage = &m_portImages.back();
        }
        return static_cast<std::uint32_t>(out->m_pImage - m_portImages.data());
    };
    for (COutputPort* out : others) slotFor(out);
    for (CComponent* component : m_components) {
        for (COutputPort* out : component->m_outputs) slotFor(out);
    }
    for (std::uint32_t i = 0; i < m_components.size(); ++i) {
        CComponent* component = m_components[i];
        Cell& cell = m_cells[i];
        cell.image = this;
        if (auto* gate = dynamic_cast<CGate*>(component)) {
            cell.kind = static_cast<std::int8_t>(gate->m_nKind);
        } else {
            auto* wire = static_cast<CWire*>(component);
            cell.kind = WIRE;
            cell.last = wire->m_nLastLevel;
            wire->m_pImageLastLevel = &cell.last;
        }
        cell.inputs = static_cast<std::uint16_t>(component->m_inputs.size());
        cell.moreInputs = static_cast<std::uint32_t>(m_moreInputs.size());
        for (std::size_t k = 0; k < component->m_inputs.size(); ++k) {
            const CInputPort* in = component->m_inputs[k];
            std::uint32_t code = OPEN_INPUT;
            if (in->m_pLink != nullptr) {
                // Two negations cancel: each swaps 0 and 1 and keeps 2 and 3.
                code = slotFor(in->m_pLink) |
                       (in->m_pLink->m_bNegated != in->m_bNegated ? INVERT : 0u);
            }
            if (k < INLINE_INPUTS) {
                cell.in[k] = code;
            } else {
                m_moreInputs.push_back(code);
            }
        }
        cell.outputs = static_cast<std::uint16_t>(component->m_outputs.size());
        cell.moreOutputs = static_cast<std::uint32_t>(m_moreOutputs.size());
        for (std::size_t k = 0; k < component->m_outputs.size(); ++k) {
            const COutputPort* out = component->m_outputs[k];
            if (k == 0) {
                cell.slot = static_cast<std::uint32_t>(out->m_pImage - m_portImages.data());
                cell.wake = wakeFor(out);
            } else {
                m_moreOutputs.push_back(
                    {static_cast<std::uint32_t>(out->m_pImage - m_portImages.data()),
                     wakeFor(out)});
            }
        }
    }
    for (std::size_t slot = 0; slot < m_ports.size(); ++slot)
        m_portImages[slot] = {&m_levels[slot], wakeFor(m_ports[slot])};
}

const CSimTarget* CSimImage::ComponentOf(const CSimTarget* target) const {
    if (!m_cells.empty() && target >= &m_cells.front() && target <= &m_cells.back())
        return m_components[static_cast<std::size_t>(static_cast<const Cell*>(target) -
                                                     &m_cells.front())];
    return target;
}

CSimTarget* CSimImage::TargetOf(CComponent* component) {
    const auto cell = m_cellOf.find(component);
    return cell != m_cellOf.end() ? &m_cells[cell->second] : static_cast<CSimTarget*>(component);
}

void CSimImage::Cell::Simulate(CSimulator* sim) {
    image->Evaluate(*this, sim);
}

std::uint32_t CSimImage::InputOf(const Cell& cell, std::size_t i) const {
    return i < INLINE_INPUTS ? cell.in[i] : m_moreInputs[cell.moreInputs + i - INLINE_INPUTS];
}

int CSimImage::Read(std::uint32_t input) const {
    if (input == OPEN_INPUT)
        return LEVEL_OPEN;
    const int level = m_levels[input & ~INVERT];
    return (input & INVERT) != 0 ? InvertLevel(level) : level;
}

void CSimImage::Send(std::uint32_t slot, CSimTarget* wake, int level, int delay, CSimulator* sim) {
    m_levels[slot] = level;
    if (wake != nullptr)
        sim->Post(CSimEvent{wake, sim->m_nTime + delay});
}

// The objects' CGate::Simulate and CWire::Simulate, on the arrays.
void CSimImage::Evaluate(Cell& cell, CSimulator* sim) {
    if (cell.kind == WIRE) {
        const int level = cell.inputs == 0 ? LEVEL_OPEN : Read(cell.in[0]);
        if (level == cell.last || level == LEVEL_UNDEFINED)
            return;
        for (std::uint32_t o = 0; o < cell.outputs; ++o) {
            const Output out =
                o == 0 ? Output{cell.slot, cell.wake} : m_moreOutputs[cell.moreOutputs + o - 1];
            Send(out.slot, out.wake, level, 1, sim);
        }
        cell.last = level;
        // Painting reads the wire's own field.
        static_cast<CWire*>(m_components[static_cast<std::size_t>(&cell - m_cells.data())])
            ->m_nLastLevel = level;
        return;
    }
    const int level = CGate::EvaluateKind(cell.kind, cell.inputs,
                                          [&](std::size_t i) { return Read(InputOf(cell, i)); });
    const int delay = CGate::NextDelay(cell.kind);
    if (cell.outputs != 0)
        Send(cell.slot, cell.wake, level, delay, sim);
}
