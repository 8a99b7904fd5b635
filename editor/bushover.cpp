#include "editor/bushover.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "components/busdraw.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/busformat.h"

namespace {

// The widths of the pins the wire links, widest first, each once.
std::vector<int> PinWidths(const CWire& wire) {
    std::vector<int> widths;
    for (const CInputPort* in : wire.m_inputs) {
        if (in->m_pLink != nullptr)
            widths.push_back(in->m_pLink->GetWidth());
    }
    for (const COutputPort* out : wire.m_outputs) {
        for (const CComponent* receiver : out->m_receivers) {
            for (const CInputPort* in : receiver->m_inputs) {
                if (in->m_pLink == out)
                    widths.push_back(in->GetWidth());
            }
        }
    }
    std::sort(widths.begin(), widths.end(), std::greater<>());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

std::string WidthError(const CWire& wire) {
    std::vector<int> widths = PinWidths(wire);
    // Pins met without links (a splitter's end, a port touching a port): the rebuild's two.
    if (widths.size() < 2 && wire.GetErrorWidth() != 0 && wire.GetErrorWidth() != wire.GetWidth())
        widths = {std::max<int>(wire.GetWidth(), wire.GetErrorWidth()),
                  std::min<int>(wire.GetWidth(), wire.GetErrorWidth())};
    // Pins of one width on a net driven from two sides (two tunnels of a name, both sides of
    // a splitter's bits).
    if (widths.size() < 2 && wire.GetErrorWidth() == wire.GetWidth())
        return "Breitenfehler: " + std::to_string(wire.GetWidth()) +
               " Bit von zwei Seiten getrieben";
    if (widths.size() < 2)
        return "Breitenfehler: Pins verschiedener Breite";
    std::string text = "Breitenfehler: ";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0)
            text += i + 1 == widths.size() ? " und " : ", ";
        text += std::to_string(widths[i]) + " Bit";
    }
    return text;
}

}  // namespace

CBusHover BusHoverOf(const CComponent* component) {
    if (component == nullptr || component->GetKind() != ComponentKind::WIRE)
        return {};
    const auto& wire = static_cast<const CWire&>(*component);
    if (wire.HasWidthError()) {
        std::string text = WidthError(wire);
        return {text, text};
    }
    const int width = wire.GetWidth();
    if (width < 2)
        return {};
    const std::string bits = std::to_string(width) + " Bit";
    if (!HasBusValue(wire))
        return {"Bus, " + bits, bits};
    const std::string value = "0x" + BusToHex(wire.GetLastBus(), width);
    return {"Bus, " + bits + ": " + value, value};
}
