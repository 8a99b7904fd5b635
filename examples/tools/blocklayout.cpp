#include "examples/tools/blocklayout.h"

#include <algorithm>
#include <string>

#include "examples/tools/examplebuilder.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

int CBlockLayout::Join(CComponent* part, const std::vector<CNet>& inputs,
                       const std::vector<CNet>& outputs) {
    int onTop = 0;
    for (const CNet& net : inputs)
        onTop += part->m_inputs.at(net.port)->m_pLocation->side == SIDE_TOP;
    for (const CNet& net : outputs)
        onTop += part->m_outputs.at(net.port)->m_pLocation->side == SIDE_TOP;
    if (onTop > 0)
        part->Offset(0, 10 * (onTop + 1) + 60);
    const std::size_t first = m_pLevel->m_children.size();
    JoinSides(part, true, inputs);
    JoinSides(part, false, outputs);
    int bottom = part->GetRect().bottom;
    for (std::size_t k = first; k < m_pLevel->m_children.size(); ++k)
        bottom = std::max(bottom, m_pLevel->m_children[k]->GetRect().bottom);
    return bottom;
}

void CBlockLayout::JoinSides(CComponent* part, bool inputs, const std::vector<CNet>& nets) {
    for (int side = 0; side < 4; ++side) {
        std::vector<std::size_t> ports;
        std::vector<std::string> names;
        for (const CNet& net : nets) {
            const CPort* port = inputs ? static_cast<const CPort*>(part->m_inputs.at(net.port))
                                       : part->m_outputs.at(net.port);
            if (port->m_pLocation->side != side)
                continue;
            ports.push_back(net.port);
            names.emplace_back(net.name);
        }
        m_builder.Tunnels(part, inputs, ports, names);
    }
}
