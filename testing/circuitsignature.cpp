/*
 * Boils a circuit down to 16 hex digits by colour refinement on a graph of its parts. The CGraph
 * constructor first collects the parts of all IC levels as nodes and only then links each input to
 * its driver, because linking looks up both node numbers and output pins that may come later in
 * the collection. Signature colours each node by its own traits, mixes in its neighbours' colours
 * round by round and hashes the sorted colours, so the order of the parts leaves no trace.
 */
#include "testing/circuitsignature.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

// Each round carries information one connection further, so at this cap a colour covers the
// surroundings up to 64 connections away.
constexpr int MAX_ROUNDS = 64;
// Wires chained through wires: more than this is a loop in a damaged file.
constexpr int MAX_HOPS = 1 << 16;

// The result depends on the order in which values are mixed in, so callers sort whatever must not
// depend on order.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    return h;
}

// The cast gives bytes above 127 the same value whether char is signed or not, and the length at
// the end separates the text from what is mixed in next.
std::uint64_t MixText(std::uint64_t h, const std::string& text) {
    for (const char c : text) {
        h = Mix(h, static_cast<unsigned char>(c));
    }
    return Mix(h, text.size());
}

// Link stores each connection twice: in m_in of the receiver, where `node` is the driver, and in
// m_out of the driver, where `node` is the receiver. The two port indices mean the same in both.
struct Edge {
    std::uint32_t input;   // the receiver's input index
    std::uint32_t node;    // the other end
    std::uint32_t output;  // the driver's output index
};

class CGraph {
public:
    explicit CGraph(const CComponent* level) {
        Collect(level);
        for (std::uint32_t v = 0; v < m_nodes.size(); ++v) {
            const CComponent* node = m_nodes[v];
            const auto* device = KindCast<CIoDevice>(node);
            // A pin inside an IC is driven from outside, so its input 0 is traced from m_pIcInput;
            // a pin without one gets no incoming edge.
            if (device != nullptr && device->m_nKind == DEVICE_INPUT_PIN) {
                if (device->m_pIcInput != nullptr) {
                    Link(v, 0, device->m_pIcInput);
                }
                continue;
            }
            for (std::uint32_t i = 0; i < node->m_inputs.size(); ++i) {
                Link(v, i, node->m_inputs[i]);
            }
        }
    }

    std::string Signature() const {
        const std::size_t n = m_nodes.size();
        std::vector<std::uint64_t> color(n);
        for (std::size_t v = 0; v < n; ++v) {
            color[v] = Label(m_nodes[v]);
        }
        std::size_t classes = Distinct(color);
        std::vector<std::uint64_t> next(n);
        std::vector<std::uint64_t> around;
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            for (std::size_t v = 0; v < n; ++v) {
                around.clear();
                for (const Edge& e : m_in[v]) {
                    // The leading 1 or 2 keeps drivers and receivers apart, so that swapping the
                    // direction of a connection changes the hash.
                    around.push_back(Mix(Mix(Mix(1, e.input), e.output), color[e.node]));
                }
                for (const Edge& e : m_out[v]) {
                    around.push_back(Mix(Mix(Mix(2, e.input), e.output), color[e.node]));
                }
                // Edges were added in the order of the parts; sorting removes that order before
                // the hashes are chained.
                std::sort(around.begin(), around.end());
                std::uint64_t h = color[v];
                for (const std::uint64_t a : around) {
                    h = Mix(h, a);
                }
                next[v] = Mix(h, around.size());
            }
            // The new colours were gathered in `next`, so every node of a round saw its
            // neighbours' colours of the round before.
            color.swap(next);
            const std::size_t now = Distinct(color);
            // A new colour includes the node's old one, so classes only split, collisions aside.
            // An unchanged count therefore means an unchanged partition, and further rounds would
            // separate nothing.
            if (now == classes) {
                break;
            }
            classes = now;
        }
        std::sort(color.begin(), color.end());
        std::uint64_t h = Mix(0, n);
        for (const std::uint64_t c : color) {
            h = Mix(h, c);
        }
        static const char hex[] = "0123456789abcdef";
        std::string text;
        for (int shift = 60; shift >= 0; shift -= 4) {
            text += hex[(h >> shift) & 0xF];
        }
        return text;
    }

private:
    void Collect(const CComponent* level) {
        for (const CComponent* child : level->m_children) {
            if (const auto* ic = KindCast<CComplexComponent>(child)) {
                Collect(ic);
                continue;
            }
            const auto* device = KindCast<CIoDevice>(child);
            // Wires and labels become no nodes. A wire counts only through the edge that Link
            // finds by following it.
            if (KindCast<CWire>(child) != nullptr ||
                (device != nullptr && device->m_nKind == DEVICE_LABEL)) {
                continue;
            }
            m_index.emplace(child, static_cast<std::uint32_t>(m_nodes.size()));
            m_nodes.push_back(child);
            m_in.emplace_back();
            m_out.emplace_back();
            if (device != nullptr && device->m_nKind == DEVICE_OUTPUT_PIN &&
                device->m_pIcOutput != nullptr) {
                m_outputPins.emplace(device->m_pIcOutput, child);
            }
        }
    }

    // The part and output that drive `input`, through wires and across IC borders.
    void Link(std::uint32_t receiver, std::uint32_t index, const CInputPort* input) {
        const COutputPort* out = input->m_pLink;
        // Only a wire leads to another hop; any other owner ends the search. An open end or too
        // many hops leaves the input without an edge.
        for (int hop = 0; out != nullptr && hop < MAX_HOPS; ++hop) {
            const CComponent* owner = out->m_pOwner;
            if (const auto* wire = KindCast<CWire>(owner)) {
                out = wire->m_inputs.empty() ? nullptr : wire->m_inputs[0]->m_pLink;
                continue;
            }
            std::uint32_t output = 0;
            if (KindCast<CComplexComponent>(owner) != nullptr) {
                // The edge starts at the output pin inside the IC, as its output 0. What drives
                // that pin is linked when the constructor reaches the pin's own inputs.
                const auto pin = m_outputPins.find(out);
                owner = pin == m_outputPins.end() ? nullptr : pin->second;
            } else {
                const auto& outputs = owner->m_outputs;
                output = static_cast<std::uint32_t>(std::find(outputs.begin(), outputs.end(), out) -
                                                    outputs.begin());
            }
            const auto driver = owner == nullptr ? m_index.end() : m_index.find(owner);
            if (driver != m_index.end()) {
                m_in[receiver].push_back({index, driver->second, output});
                m_out[driver->second].push_back({index, receiver, output});
            }
            return;
        }
    }

    static std::uint64_t Label(const CComponent* node) {
        std::uint64_t h = 0;
        if (const auto* gate = KindCast<CGate>(node)) {
            h = MixText(h, CGate::TypeName(gate->m_nKind));
        } else if (const auto* device = KindCast<CIoDevice>(node)) {
            h = MixText(h, CIoDevice::TypeName(device->m_nKind));
            if (device->m_nKind == DEVICE_CLOCK) {
                h = Mix(Mix(h, device->m_nLowTime), device->m_nHighTime);
            }
        } else if (const auto* sequential = KindCast<CSequentialDevice>(node)) {
            h = MixText(h, CSequentialDevice::TypeName(sequential->m_nKind));
        }
        // The counts keep inputs and outputs apart: a negated input with no output mixes 1, 1, 0,
        // a negated output with no input 0, 1, 1.
        h = Mix(h, node->m_inputs.size());
        for (const CInputPort* port : node->m_inputs) {
            h = Mix(h, port->m_bNegated ? 1 : 0);
        }
        h = Mix(h, node->m_outputs.size());
        for (const COutputPort* port : node->m_outputs) {
            h = Mix(h, port->m_bNegated ? 1 : 0);
        }
        return h;
    }

    // Takes a copy because it sorts, while the caller's colours must stay in node order.
    static std::size_t Distinct(std::vector<std::uint64_t> colors) {
        std::sort(colors.begin(), colors.end());
        return static_cast<std::size_t>(std::unique(colors.begin(), colors.end()) - colors.begin());
    }

    std::vector<const CComponent*> m_nodes;
    std::unordered_map<const CComponent*, std::uint32_t> m_index;
    // From an IC's output port to the pin inside that feeds it.
    std::unordered_map<const COutputPort*, const CComponent*> m_outputPins;
    // m_in and m_out are indexed like m_nodes; Collect must grow all three together.
    std::vector<std::vector<Edge>> m_in;
    std::vector<std::vector<Edge>> m_out;
};

}  // namespace

std::string CircuitSignature(const CComponent* level) {
    return CGraph(level).Signature();
}
