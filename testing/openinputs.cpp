/*
 * Walks the component tree and writes a notice for each gate whose result depends on an undriven
 * input. Collect visits the children in order, HangsOnOpenInput applies the rule of the gate's
 * kind, and Undriven follows a single input back to its driver. The level is only read.
 */
#include "testing/openinputs.h"

#include "components/gate.h"
#include "components/oscillationfinder.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

// A driver that is no wire counts as driving, whatever its value. A wire needs one connected input
// to count; a wire without inputs is undriven.
bool Undriven(const CInputPort* input) {
    const COutputPort* driver = input->m_pLink;
    if (driver == nullptr) {
        return true;
    }
    // A wire passes on what its input gets; one whose input is connected to nothing drives
    // nothing either.
    const auto* wire = dynamic_cast<const CWire*>(driver->m_pOwner);
    if (wire == nullptr) {
        return false;
    }
    for (const CInputPort* fed : wire->m_inputs) {
        if (fed->m_pLink != nullptr) {
            return false;
        }
    }
    return true;
}

// Whether the gate's result hangs on an input nothing drives.
bool HangsOnOpenInput(const CGate& gate) {
    const auto& inputs = gate.m_inputs;
    const auto open = [&inputs](std::size_t i) {
        // An index past the end counts as open, so the fixed multiplexer indexes below need no
        // size check of their own.
        return i >= inputs.size() || Undriven(inputs[i]);
    };
    switch (gate.m_nKind) {
        case GATE_AND:
        case GATE_OR:
        case GATE_XOR: {
            std::size_t driven = 0;
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                driven += open(i) ? 0 : 1;
            }
            return driven < 2;
        }
        case GATE_MUX: {
            // Inputs 0 to 3 are data, 4 and 5 the selects. With input 5 open only data inputs 0
            // and 1 can be chosen, so open inputs 2 and 3 bring no notice.
            const std::size_t selectable = open(5) ? 2 : 4;
            bool any = open(4);
            for (std::size_t i = 0; i < selectable; ++i) {
                any = any || open(i);
            }
            return any;
        }
        default:
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (open(i)) {
                    return true;
                }
            }
            // Reached when no input is open; a gate without inputs has nothing driving it and is
            // reported too.
            return inputs.empty();
    }
}

// `top` stays the same through the recursion and serves only to tell whether a gate lies deeper,
// where the text also names the component directly around it.
void Collect(const CComponent* level, const CComponent* top, std::vector<std::string>& notices) {
    for (const CComponent* child : level->m_children) {
        const CGate* gate = KindCast<CGate>(child);
        if (gate != nullptr && HangsOnOpenInput(*gate)) {
            std::string text = "Offener Eingang an " + COscillationFinder::NameOf(child);
            if (level != top) {
                text += " (in " + COscillationFinder::NameOf(level) + ")";
            }
            notices.push_back(text);
        }
        Collect(child, top, notices);
    }
}

}  // namespace

std::vector<std::string> OpenGateInputs(const CComponent* level) {
    std::vector<std::string> notices;
    Collect(level, level, notices);
    return notices;
}
