/*
 * Walks the component tree once at construction, declaring one dump variable per output port of
 * each component below the root that is not a wire, and keeps the ports in the order of
 * declaration. Each later sample reads the ports in that same order and hands the values to the
 * writer, which formats them. The tree must outlive the sampler, because raw port pointers are
 * kept.
 */
#include "cli/vcdportsampler.h"

#include "components/wire.h"
#include "model/outputport.h"

namespace {

std::string ComponentName(const CComponent* component) {
    const std::string name = component->GetName();
    return CVcdWriter::Identifier(component->m_pFrame->id + (name.empty() ? "" : "_" + name));
}

}  // namespace

CVcdPortSampler::CVcdPortSampler(std::ostream& out, CComponent* root) : m_writer(out) {
    DeclareScope(root, CVcdWriter::Identifier(root->m_pFrame->id.empty() ? "Schaltung"
                                                                         : root->m_pFrame->id));
}

void CVcdPortSampler::DeclareScope(CComponent* level, const std::string& name) {
    m_writer.BeginScope(name);
    for (CComponent* child : level->m_children) {
        if (child->GetKind() == ComponentKind::WIRE) {
            continue;
        }
        for (std::size_t i = 0; i < child->m_outputs.size(); ++i) {
            const COutputPort* port = child->m_outputs[i];
            const std::string portName = port->m_strName.empty()
                                             ? "out" + std::to_string(i)
                                             : CVcdWriter::Identifier(port->m_strName);
            // This push and the Declare below must stay paired: index i in m_ports is the i-th
            // declared variable, and Sample passes the values by position.
            m_ports.push_back(port);
            m_bBuses = m_bBuses || port->GetWidth() > 1;
            m_writer.Declare(ComponentName(child) + "_" + portName, port->GetWidth());
        }
        if (!child->m_children.empty()) {
            DeclareScope(child, ComponentName(child));
        }
    }
    m_writer.EndScope();
}

void CVcdPortSampler::Sample(int time) {
    m_values.resize(m_ports.size());
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        m_values[i] = m_ports[i]->GetLevel();
    }
    if (m_bBuses) {
        // Entries of one-bit ports are not filled here; their value travels in m_values.
        m_buses.resize(m_ports.size());
        for (std::size_t i = 0; i < m_ports.size(); ++i) {
            if (m_ports[i]->GetWidth() > 1) {
                m_buses[i] = m_ports[i]->GetBus();
            }
        }
        m_writer.Write(time, m_values, m_buses);
    } else {
        m_writer.Write(time, m_values);
    }
}
