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
    for (COutputPort* port : m_ports) port->m_pImage = nullptr;
    for (std::size_t o = 0; o < m_outputs.size(); ++o) *m_outputs[o].object = m_levels[o];
    for (CComponent* component : m_components) {
        if (auto* wire = dynamic_cast<CWire*>(component))
            wire->m_pImageLastLevel = nullptr;
    }
}

void CSimImage::Collect(CComponent* component, std::vector<COutputPort*>& others) {
    if (auto* gate = dynamic_cast<CGate*>(component)) {
        m_components.push_back(gate);
        m_elements.push_back({gate->m_nKind, 0, 0, 0, 0, 0, nullptr});
    } else if (auto* wire = dynamic_cast<CWire*>(component)) {
        m_components.push_back(wire);
        m_elements.push_back({WIRE, 0, 0, 0, 0, wire->m_nLastLevel, &wire->m_nLastLevel});
    } else {
        for (COutputPort* out : component->m_outputs) others.push_back(out);
        for (CComponent* child : component->m_children) Collect(child, others);
    }
}

void CSimImage::Link(const std::vector<COutputPort*>& others) {
    m_cells.resize(m_components.size());
    std::unordered_map<const CComponent*, std::uint32_t> cellOf;
    std::unordered_map<const COutputPort*, std::uint32_t> slotOf;
    std::size_t outputs = 0;
    for (std::uint32_t i = 0; i < m_components.size(); ++i) {
        m_cells[i].image = this;
        m_cells[i].index = i;
        cellOf.emplace(m_components[i], i);
        if (m_elements[i].kind == WIRE)
            static_cast<CWire*>(m_components[i])->m_pImageLastLevel = &m_elements[i].last;
        outputs += m_components[i]->m_outputs.size();
    }
    // Pointers into these arrays are taken below: they never grow afterwards.
    m_levels.reserve(outputs);
    m_portImages.reserve(outputs + others.size());
    auto wakeFor = [&](const COutputPort* out) -> CSimTarget* {
        if (out->m_receivers.empty())
            return nullptr;
        const auto cell = cellOf.find(out->m_receivers.front());
        if (cell != cellOf.end())
            return &m_cells[cell->second];
        return out->m_receivers.front();
    };
    for (std::uint32_t i = 0; i < m_components.size(); ++i) {
        Element& element = m_elements[i];
        element.firstOutput = static_cast<std::uint32_t>(m_outputs.size());
        for (COutputPort* out : m_components[i]->m_outputs) {
            slotOf.emplace(out, static_cast<std::uint32_t>(m_levels.size()));
            m_levels.push_back(out->m_nLevel);
            m_outputs.push_back({&out->m_nLevel, wakeFor(out)});
            m_portImages.push_back({&m_levels.back(), m_outputs.back().wake});
            out->m_pImage = &m_portImages.back();
            m_ports.push_back(out);
        }
        element.outputs = static_cast<std::uint32_t>(m_outputs.size()) - element.firstOutput;
    }
    for (std::uint32_t i = 0; i < m_components.size(); ++i) {
        Element& element = m_elements[i];
        element.firstInput = static_cast<std::uint32_t>(m_inputs.size());
        for (const CInputPort* in : m_components[i]->m_inputs) {
            const COutputPort* driver = in->m_pLink;
            if (driver == nullptr) {
                m_inputs.push_back({nullptr, false});
                continue;
            }
            const auto slot = slotOf.find(driver);
            // Two negations cancel: each swaps 0 and 1 and keeps 2 and 3.
            m_inputs.push_back({slot != slotOf.end() ? &m_levels[slot->second] : &driver->m_nLevel,
                                driver->m_bNegated != in->m_bNegated});
        }
        element.inputs = static_cast<std::uint32_t>(m_inputs.size()) - element.firstInput;
    }
    // Other components' outputs that wake an element wake its cell instead.
    for (COutputPort* out : others) {
        CSimTarget* wake = wakeFor(out);
        if (out->m_receivers.empty() || wake == out->m_receivers.front())
            continue;
        m_portImages.push_back({nullptr, wake});
        out->m_pImage = &m_portImages.back();
        m_ports.push_back(out);
    }
}

const CSimTarget* CSimImage::ComponentOf(const CSimTarget* target) const {
    if (!m_cells.empty() && target >= &m_cells.front() && target <= &m_cells.back())
        return m_components[static_cast<const Cell*>(target)->index];
    return target;
}

void CSimImage::Cell::Simulate(CSimulator* sim) {
    image->Evaluate(index, sim);
}

int CSimImage::ReadInput(std::uint32_t input) const {
    const Input& in = m_inputs[input];
    if (in.level == nullptr)
        return LEVEL_OPEN;
    return in.invert ? InvertLevel(*in.level) : *in.level;
}

void CSimImage::Send(std::uint32_t output, int level, int delay, CSimulator* sim) {
    const Output& out = m_outputs[output];
    m_levels[output] = level;
    if (out.wake != nullptr)
        sim->Post(CSimEvent{out.wake, sim->m_nTime + delay});
}

// The objects' CGate::Simulate and CWire::Simulate, on the arrays.
void CSimImage::Evaluate(std::uint32_t index, CSimulator* sim) {
    const Element& element = m_elements[index];
    if (element.kind == WIRE) {
        const int level = element.inputs == 0 ? LEVEL_OPEN : ReadInput(element.firstInput);
        if (level == element.last || level == LEVEL_UNDEFINED)
            return;
        for (std::uint32_t o = 0; o < element.outputs; ++o)
            Send(element.firstOutput + o, level, 1, sim);
        m_elements[index].last = level;
        *element.lastLevel = level;
        return;
    }
    const int level = CGate::EvaluateKind(element.kind, element.inputs, [&](std::size_t i) {
        return ReadInput(element.firstInput + static_cast<std::uint32_t>(i));
    });
    const int delay = CGate::NextDelay(element.kind);
    if (element.outputs != 0)
        Send(element.firstOutput, level, delay, sim);
}
