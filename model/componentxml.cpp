// The port list of every component class as the file format writes it.
#include "model/component.h"
#include "model/idmap.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

namespace {

const char* SideName(int side) {
    static const char* const kSides[] = {"top", "right", "bottom", "left"};
    return side >= 0 && side < 4 ? kSides[side] : "top";
}

// One port line; `link` null writes no link attribute, else the id the map has for it.
void AppendPort(std::string& text, const std::string& indent, const CPort& port, const char* type,
                const CIdMap* map, const void* const* link) {
    text += indent;
    text += "<port type=\"";
    text += type;
    text += "\" location=\"";
    text += SideName(port.m_pLocation->side);
    text += ',';
    AppendInt(text, port.m_pLocation->index);
    text += "\" id=\"";
    text += port.m_strId;
    if (link != nullptr) {
        text += "\" link=\"";
        AppendLinkValue(text, map, *link);
    }
    text += '"';
    // Only a bus says its width, so a circuit without buses reads as it always did.
    if (port.m_nWidth > 1) {
        text += " width=\"";
        AppendInt(text, port.m_nWidth);
        text += '"';
    }
    if (!port.m_strName.empty()) {
        text += " name=\"";
        text += port.m_strName;
        text += "\" ";
    }
    if (port.m_bNegated) {
        text += " negat ";
    }
    text += "/>\n";
}

}  // namespace

std::string CComponent::PortsToXml(CIdMap* map, int depth) {
    const std::string indent = Indent(depth);
    std::string text;
    text.reserve(32 + 96 * (m_inputs.size() + m_outputs.size()));
    text += indent;
    text += "<ports>\n";
    for (const CInputPort* port : m_inputs) {
        const void* driver = static_cast<const CPort*>(port->m_pLink);
        AppendPort(text, indent, *port, "input", map, &driver);
    }
    for (const COutputPort* port : m_outputs) {
        if (port->m_receivers.empty()) {
            AppendPort(text, indent, *port, "output", map, nullptr);
        } else {
            const void* receiver = port->m_receivers.front();
            AppendPort(text, indent, *port, "output", map, &receiver);
        }
    }
    text += indent;
    text += "</ports>\n";
    return text;
}
