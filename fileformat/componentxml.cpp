// The port list of every component class, written and read here beside the rest of the
// file format.
#include "fileformat/circuitreader.h"
#include "fileformat/xmlwriter.h"
#include "model/component.h"
#include "model/idmap.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

// Maps a side number to its word in the file: 0 is top and the rest follow clockwise, so 2 gives
// "bottom". A number outside 0 to 3 falls back to "top", which keeps the index inside the table.
const char* SideName(int side) {
    static const char* const kSides[] = {"top", "right", "bottom", "left"};
    return side >= 0 && side < 4 ? kSides[side] : "top";
}

std::string PortToXml(const CPort& port, const std::string& type, const std::string* link) {
    std::string text = "<port type=\"" + type + "\" location=\"" +
                       SideName(port.m_pLocation->side) + "," +
                       std::to_string(port.m_pLocation->index) + "\" id=\"" + port.m_strId;
    // The id value is still open here. The link text closes it and leaves its own value open, so
    // the one quote added below ends whichever came last.
    if (link != nullptr) {
        text += "\" link=\"" + *link;
    }
    text += "\"";
    if (!port.m_strName.empty()) {
        text += " name=\"" + port.m_strName + "\" ";
    }
    if (port.m_bNegated) {
        text += " negat ";
    }
    return text + "/>";
}

}  // namespace

std::string CComponent::PortsToXml(CIdMap* map, int depth) {
    const std::string indent = Indent(depth);
    std::string text = indent + "<ports>\n";
    for (const CInputPort* port : m_inputs) {
        // An input passes the address of its link even when m_pLink is null, so it gets a link
        // attribute either way.
        const std::string link = LinkValue(map, static_cast<const CPort*>(port->m_pLink));
        text += indent + PortToXml(*port, "input", &link) + "\n";
    }
    for (const COutputPort* port : m_outputs) {
        if (port->m_receivers.empty()) {
            text += indent + PortToXml(*port, "output", nullptr) + "\n";
        } else {
            // Only the front receiver is written as the link of an output.
            const std::string link = LinkValue(map, port->m_receivers.front());
            text += indent + PortToXml(*port, "output", &link) + "\n";
        }
    }
    return text + indent + "</ports>\n";
}

void CComponent::ReadPorts(CCircuitReader* reader) {
    reader->ReadPortList(this);
}
