/*
 * Places parts in columns and wires their ports to named tunnels, so that blocks connect by net
 * name instead of by long wires. Join does this for one part and returns the lowest edge reached,
 * from which the caller derives the next part's y. ClockAndReset uses it to stack a ready-made
 * clock and reset circuit.
 */
#include "examples/tools/blocklayout.h"

#include <algorithm>
#include <string>

#include "components/iodevice.h"
#include "components/librarydevice.h"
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
    // Two nets on top move the part down by 10 * 3 + 60 = 90. This comes before the tunnels are
    // made, since they are attached to the ports of the part.
    if (onTop > 0)
        part->Offset(0, 10 * (onTop + 1) + 60);
    // Children added from this index on belong to the fans, so only they and the part itself count
    // for the bottom edge.
    const std::size_t first = m_pLevel->m_children.size();
    JoinSides(part, true, inputs);
    JoinSides(part, false, outputs);
    int bottom = part->GetRect().bottom;
    for (std::size_t k = first; k < m_pLevel->m_children.size(); ++k)
        bottom = std::max(bottom, m_pLevel->m_children[k]->GetRect().bottom);
    return bottom;
}

void CBlockLayout::JoinSides(CComponent* part, bool inputs, const std::vector<CNet>& nets) {
    // Tunnels is called once per side, and within a side the ports keep the order of the caller's
    // list.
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

int CBlockLayout::ClockAndReset(int x, int y, const char* clock, const char* reset) {
    const int top = y;
    CIoDevice* hand = m_builder.Device(DEVICE_SWITCH, x, y, "Takt");
    y = Join(hand, {}, {{0, "TS"}}) + 20;
    CIoDevice* run = m_builder.Device(DEVICE_SWITCH, x, y, "Lauf");
    y = Join(run, {}, {{0, "LF"}}) + 20;
    CIoDevice* generator = m_builder.Clock(x, y, 200, 200);
    generator->SetName(Ansi("Taktgeber"));
    // The generator is joined while this argument is evaluated, so its fan already exists when the
    // reset switch is placed 30 below it.
    CIoDevice* clear =
        m_builder.Device(DEVICE_SWITCH, x, Join(generator, {}, {{0, "TG"}}) + 30, "Reset");
    const int left = Join(clear, {}, {{0, reset}});
    CLibrarySettings two;
    two.inputs = 2;
    CLibraryDevice* gated = m_builder.Library(LIB_WIDE_AND, x + 240, top, two);
    // The gates give TL = TG and LF, then clock = TS or TL: with LF at 0 only the hand switch
    // reaches the clock net.
    y = Join(gated, {{0, "TG"}, {1, "LF"}}, {{0, "TL"}}) + 30;
    CLibraryDevice* either = m_builder.Library(LIB_WIDE_OR, x + 240, y, two);
    return std::max(left, Join(either, {{0, "TS"}, {1, "TL"}}, {{0, clock}}));
}
