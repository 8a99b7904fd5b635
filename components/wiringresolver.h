#pragma once

#include <functional>
#include <vector>

#include "model/connectionpoint.h"

class CComponent;
class COutputPort;
class CPort;
class CSimulator;
class CWire;
struct CBusValue;

// The connection rebuild's pass for the wiring parts of a level (splitters, tunnels), after
// the links by coordinates are made (`points` are the level's points that made them). A net
// is a wire, or the ports at one point without a wire. All tunnels of one name join their
// nets; a splitter joins its ends' nets bit by bit. Which end of such a part is driven is
// found from the nets driven by a component's output, and then from what the parts found so
// far drive, until nothing changes: a driven end's input becomes a load of its net, and the
// ends that it feeds drive theirs. A net driven from two sides (both ends of one splitter bit,
// two tunnels of a name) is a width error: the wire and the ends are marked and it reads
// undefined. `attached` hears of each port linked to a wire here, for the width check.
// Returns whether a port of such a part is wider than one bit. A level without wiring parts
// costs one look at each child.
bool ResolveWiring(CComponent* level, const std::vector<CConnectionPoint>& points,
                   const std::function<void(CWire*, const CPort*)>& attached = {});

// A splitter's or tunnel's output takes `value` and its receiver runs at once, within this
// event: wiring passes a change on without a delay or an event of its own. The parts form no
// loop among themselves (each net gets its driver from one that had one before), so this
// ends.
void PassOnAtOnce(COutputPort* out, const CBusValue& value, CSimulator* sim);
