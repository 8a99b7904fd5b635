#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/connectionpoint.h"
#include "sim/busvalue.h"

class CComponent;
class COutputPort;
class CPort;
class CSimulator;
class CWire;

// What the rebuild tells a wiring part of one of its ends: the bits of its net it drives, and
// the other wiring ends that drive further bits of that net and hand them to this one.
struct CEndDrive {
    std::uint64_t mask = ~std::uint64_t{0};
    std::vector<std::pair<const COutputPort*, std::uint64_t>> others;
};
// The value an end drives: its own bits of `own` and the others' bits, the rest open; `own`
// itself without a note (a level read from a file keeps its links).
CBusValue MergeDrive(const CEndDrive* drive, const CBusValue& own, int width);

// The connection rebuild's pass for the wiring parts of a level (splitters, tunnels), after
// the links by coordinates are made (`points` are the level's points that made them). A net
// is a wire, or the ports at one point without a wire. All tunnels of one name join their
// nets; a splitter joins its ends' nets bit by bit. Which bits reach which end is found from
// the nets driven by a component's output, and then from what the parts found so far drive,
// bit by bit, until nothing changes: an end whose net brings bits reads it (its input becomes
// a load), and the ends those bits go to drive them. Ends that drive different bits of one
// net merge there; a bit driven from two sides (both ends of one splitter bit, two tunnels of
// a name) is a width error: the wire and the ends are marked and it reads undefined.
// `attached` hears of each port linked to a wire here, for the width check. Returns whether a
// port of such a part is wider than one bit. A level without wiring parts costs one look at
// each child.
bool ResolveWiring(CComponent* level, const std::vector<CConnectionPoint>& points,
                   const std::function<void(CWire*, const CPort*)>& attached = {});

// A splitter's or tunnel's output takes `value` and its receiver runs at once, within this
// event: wiring passes a change on without a delay or an event of its own. The parts form no
// loop among themselves (each net gets its driver from one that had one before), so this
// ends.
void PassOnAtOnce(COutputPort* out, const CBusValue& value, CSimulator* sim);
// Whether an output passes its value on although it holds it already: a one-bit output that
// has passed nothing yet. A bus output passes only changes, as ends that merge on one net
// wake each other.
bool PassesFirst(const COutputPort* out);
