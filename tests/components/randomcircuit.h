/*
 * Builds a random component tree for tests from a single seed. Build creates the root and hands it
 * to Fill, which adds the parts of a level, recurses for nested components and finishes by calling
 * Link, which joins the ports of that level's children. One generator serves the counts, kinds,
 * shuffles and links, so the order of the draws defines the circuit: an inserted or moved draw
 * changes what follows it for the same seed. A second Build carries on from the state the first
 * one left.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"

// Adds gates, wires, switches, clocks, pins and LEDs to `level` and links them at random:
// directly or through wires with several loads, with random negations; below `depth` 0 ICs
// are built the way packing builds them, around pins, and linked like any component.
// `everyKind` adds displays, flip-flops, shift registers and RAM at every depth.
class CRandomCircuit {
public:
    explicit CRandomCircuit(unsigned seed, bool everyKind = false)
        : m_rng(seed), m_bEveryKind(everyKind) {}

    std::unique_ptr<CComplexComponent> Build() {
        auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
        Fill(root.get(), 3, true);
        return root;
    }

private:
    // Gives 0 to n - 1. n must be above zero, because it is the divisor.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    template <class T, class... Args>
    T* Add(CComponent* parent, Args&&... args) {
        T* child = new T(parent, std::forward<Args>(args)...);
        parent->AddChild(child);
        return child;
    }

    void Fill(CComponent* level, int depth, bool top) {
        const CComponentFrame frame(0, 0);
        if (!top) {
            for (int i = 0, n = 1 + Pick(2); i < n; ++i)
                Add<CIoDevice>(level, frame, "X", DEVICE_INPUT_PIN);
        }
        for (int i = 0, n = top ? 3 : 0; i < n; ++i)
            Add<CIoDevice>(level, frame, "X", DEVICE_SWITCH);
        for (int i = 0, n = Pick(3); i < n; ++i) {
            auto* clock = Add<CIoDevice>(level, frame, "X", DEVICE_CLOCK);
            clock->m_nLowTime = 1 + Pick(40);
            clock->m_nHighTime = 1 + Pick(40);
        }
        for (int i = 0, n = 6 + Pick(20); i < n; ++i)
            Add<CGate>(level, frame, "X", Pick(GATE_MUX + 1));
        // Pick(3) allows up to two nested components here, and at depth 0 there is no draw at all.
        // Starting from depth 3, nesting therefore goes at most three levels below the root.
        for (int i = 0, n = depth > 0 ? Pick(3) : 0; i < n; ++i) {
            auto* ic = new CComplexComponent(level, frame, "X");
            // The inner level is filled and linked before Pack, and the component becomes a child
            // before Link(level) gathers ports, so the outer level can connect it.
            Fill(ic, depth - 1, false);
            ic->Pack(level);
            level->AddChild(ic);
        }
        for (int i = 0, n = 1 + Pick(2); i < n; ++i)
            Add<CIoDevice>(level, frame, "X", top ? DEVICE_LED : DEVICE_OUTPUT_PIN);
        for (int i = 0, n = m_bEveryKind ? 1 + Pick(3) : 0; i < n; ++i) {
            static constexpr int storing[] = {SEQ_RS_FLIPFLOP, SEQ_SHIFT_REGISTER, SEQ_RAM};
            static constexpr int showing[] = {DEVICE_NUMBER_DISPLAY, DEVICE_SEVEN_SEGMENT,
                                              DEVICE_LED};
            Add<CSequentialDevice>(level, frame, "X", storing[Pick(3)]);
            Add<CIoDevice>(level, frame, "X", showing[Pick(3)]);
        }
        Link(level);
    }

    void Link(CComponent* level) {
        std::vector<COutputPort*> sources;
        std::vector<CInputPort*> sinks;
        // Both lists are finished before linking starts, because the wires added below become
        // children of this same level.
        for (CComponent* child : level->m_children) {
            for (COutputPort* out : child->m_outputs) sources.push_back(out);
            for (CInputPort* in : child->m_inputs) sinks.push_back(in);
        }
        // Linking takes inputs from the front of the shuffled list and never returns to one, so an
        // input gets at most one source. Inputs left over stay unlinked.
        std::shuffle(sinks.begin(), sinks.end(), m_rng);
        for (CInputPort* in : sinks) in->m_bNegated = Pick(6) == 0;
        for (COutputPort* out : sources) out->m_bNegated = Pick(6) == 0;
        std::size_t next = 0;
        for (COutputPort* out : sources) {
            if (next == sinks.size() || Pick(8) == 0)
                continue;
            if (Pick(3) == 0) {
                CInputPort* in = sinks[next++];
                // A direct link has two halves: the output names the receiving component, the
                // input names the output port.
                out->SetReceiver(in->m_pOwner);
                in->SetLink(out);
                continue;
            }
            auto* wire = Add<CWire>(level, CComponentFrame(), "X");
            wire->ConnectDriver(out);
            // Takes one to three loads, fewer when the inputs run out. The check at the top of the
            // loop leaves at least one input, so a wire never ends up without a load.
            for (int loads = 1 + Pick(3); loads > 0 && next < sinks.size(); --loads)
                wire->AddLoad(sinks[next++]);
        }
    }

    std::mt19937 m_rng;
    bool m_bEveryKind;
};
