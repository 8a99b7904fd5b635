/*
 * Writes the state of a circuit as text: a head line with the tick, the simulator's time and the
 * pending count, then one line per component below the root. DumpChildren goes through the tree
 * parent first and builds each line from the id, the type keyword, the name, the outputs and the
 * state that DeviceState finds for the component's class. One text buffer passes through the whole
 * recursion and is emptied to the stream in blocks.
 */
#include "components/circuitdump.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/outputport.h"
#include "sim/bustext.h"
#include "sim/simulator.h"

namespace {

// A dump line is one line whatever an id or a name holds: CR and LF are written as \r and \n.
std::string OneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) {
        return text;
    }
    std::string line;
    for (const char c : text) {
        line += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return line;
}

std::string Digit(int level) {
    return std::to_string(level);
}

// One digit per port; a component with a bus port writes each port's value apart, a bus
// in hex: "0xA5,1".
void AppendOutputs(const CComponent* component, std::string& text) {
    // One wide port brings commas for its one-bit neighbours too; without any, three ports at 1, 0
    // and 1 give 101.
    const bool buses = std::any_of(component->m_outputs.begin(), component->m_outputs.end(),
                                   [](const COutputPort* port) { return port->GetWidth() > 1; });
    bool first = true;
    for (const COutputPort* port : component->m_outputs) {
        if (buses && !first) {
            text += ',';
        }
        first = false;
        text += port->GetWidth() > 1 ? BusHex(port->GetBus(), port->GetWidth())
                                     : Digit(port->GetLevel());
    }
}

// A memory in one short field: how many words it holds (up to its last word that is not 0),
// the first of them in hex, and past eight words a hash of all, so that any change shows.
std::string MemoryState(const std::vector<std::uint64_t>& memory) {
    // Trailing zero words are dropped: 5, 0, 0 gives mem=1:5, and an empty or all-zero memory
    // gives mem=0 with no colon.
    std::size_t used = memory.size();
    while (used > 0 && memory[used - 1] == 0) --used;
    std::string text = " mem=" + std::to_string(used);
    char hex[24];
    for (std::size_t i = 0; i < used && i < 8; ++i) {
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(memory[i]));
        text += (i == 0 ? ":" : ",") + std::string(hex);
    }
    if (used > 8) {
        // The hash starts again at word 0, so it covers the eight words printed above as well. The
        // order of the words matters, since each step feeds on the one before; the unsigned
        // multiplication may wrap around, which is well defined.
        std::uint64_t hash = 14695981039346656037u;
        for (std::size_t i = 0; i < used; ++i) hash = (hash ^ memory[i]) * 1099511628211u;
        std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(hash));
        text += ",...#" + std::string(hex);
    }
    return text;
}

// Tries one class after another; KindCast gives null for a component of another class, and a
// component with no state to show gets an empty text.
std::string DeviceState(const CComponent* component) {
    if (auto* device = KindCast<CIoDevice>(component)) {
        // A switch row's bits, or what an LED row or a display on a bus shows, in hex.
        if (const int width = device->GetBusWidth(); width > 1 &&
                                                     device->m_nKind != DEVICE_INPUT_PIN &&
                                                     device->m_nKind != DEVICE_OUTPUT_PIN) {
            // A switch keeps its row in m_nBits, the other wide devices in m_bus. The pins
            // excluded above go on to the plain state number.
            return " state=" + BusHex(device->m_nKind == DEVICE_SWITCH
                                          ? BusOfBits(device->m_nBits, width)
                                          : device->m_bus,
                                      width);
        }
        std::string text = " state=" + std::to_string(device->m_nState);
        if (device->GetKind() == ComponentKind::CLOCK) {
            text += " phase=" + std::to_string(device->m_bClockPhase);
        }
        return text;
    }
    if (auto* device = KindCast<CSequentialDevice>(component)) {
        switch (device->m_nKind) {
            case SEQ_RS_FLIPFLOP:
                return " ff=" + std::to_string(device->m_nFlipFlopState);
            case SEQ_SHIFT_REGISTER: {
                std::string text = " clk=" + std::to_string(device->m_nLastClock) + " cells=";
                for (const auto& stage : device->m_shiftCells) {
                    for (const int cell : stage) {
                        text += Digit(cell);
                    }
                }
                return text;
            }
            case SEQ_RAM: {
                std::string text = " cs=" + std::to_string(device->m_nChipSelect) +
                                   " adr=" + std::to_string(device->m_nAddress) +
                                   " w=" + std::to_string(device->m_nLastWrite) + " cells=";
                // Cells are stored by bit and then address but written word by word, bit 0 first,
                // so each group of RAM_BITS entries is one address.
                for (int address = 0; address < RAM_WORDS; ++address) {
                    for (int bit = 0; bit < RAM_BITS; ++bit) {
                        text += Digit(device->m_ramCells[bit][address]);
                    }
                }
                return text;
            }
            default:
                return {};
        }
    }
    // Library devices without the address setting fail this condition and reach the wire test,
    // which does not match them either, so they show no state.
    if (auto* device = KindCast<CLibraryDevice>(component);
        device != nullptr && (device->Info().settings & SETTING_ADDRESS) != 0) {
        return MemoryState(device->m_state.memory);
    }
    if (auto* wire = KindCast<CWire>(component)) {
        if (wire->GetWidth() > 1) {
            return " last=" + BusHex(wire->GetLastBus(), wire->GetWidth());
        }
        return " last=" + std::to_string(wire->GetLastLevel());
    }
    return {};
}

}  // namespace

std::string CCircuitDump::TypeKeyword(const CComponent* component) {
    if (auto* gate = KindCast<CGate>(component)) {
        return CGate::TypeName(gate->m_nKind);
    }
    if (auto* device = KindCast<CIoDevice>(component)) {
        return CIoDevice::TypeName(device->m_nKind);
    }
    if (auto* device = KindCast<CSequentialDevice>(component)) {
        return CSequentialDevice::TypeName(device->m_nKind);
    }
    if (auto* device = KindCast<CLibraryDevice>(component)) {
        return device->Info().typeName;
    }
    if (component->GetKind() == ComponentKind::WIRE) {
        return "wire";
    }
    if (component->GetKind() == ComponentKind::SPLITTER) {
        return "splitter";
    }
    if (component->GetKind() == ComponentKind::TUNNEL) {
        return "tunnel";
    }
    // The fallback: a new component class without a test above would be called complex.
    return "complex";
}

std::string CCircuitDump::Dump(CComponent* root, const CSimulator& sim, int tick) {
    std::ostringstream out;
    Dump(root, sim, tick, out);
    return std::move(out).str();
}

void CCircuitDump::Dump(CComponent* root, const CSimulator& sim, int tick, std::ostream& out) {
    // The head line goes into the same buffer as the components, so it comes out first even when
    // DumpChildren empties the buffer on the way.
    std::string text = "tick " + std::to_string(tick) + " time " + std::to_string(sim.GetTime()) +
                       " pending " + std::to_string(sim.GetPendingCount()) + "\n";
    DumpChildren(root, 0, text, out);
    out << text;
}

void CCircuitDump::DumpChildren(CComponent* parent, int depth, std::string& text,
                                std::ostream& out) {
    for (CComponent* child : parent->m_children) {
        text +=
            std::string(2 * depth, ' ') + OneLine(child->m_pFrame->id) + " " + TypeKeyword(child);
        if (!child->GetName().empty()) {
            text += " name=\"" + OneLine(child->GetName()) + "\"";
        }
        text += " out=";
        AppendOutputs(child, text);
        text += DeviceState(child) + "\n";
        // At 65536 bytes the text is handed on, so the buffer grows past that by less than one
        // line however large the circuit is. This happens between whole lines and before the
        // children are visited, so a child's line still follows its parent's.
        if (text.size() >= std::size_t{1} << 16) {
            out << text;
            text.clear();
        }
        DumpChildren(child, depth + 1, text, out);
    }
}

// Searches depth first, in the order of the dump: an id found inside an earlier IC wins over a
// later sibling with the same id. The root itself is not compared, and null means no match.
CComponent* CCircuitDump::FindById(CComponent* root, const std::string& id) {
    for (CComponent* child : root->m_children) {
        if (child->m_pFrame->id == id) {
            return child;
        }
        if (CComponent* found = FindById(child, id)) {
            return found;
        }
    }
    return nullptr;
}
