#pragma once

#include <string>
#include <vector>

class CComponent;

// Gates whose logic hangs on an input nothing drives (connected to nothing, or to a wire no
// output feeds). An and, or or xor gate needs two driven inputs, its third may stay free as
// drawn; a not or tristate gate every input; a multiplexer its first select and every data
// input it can select (an open second select counts as 0). Such a gate passes on an input
// alone or an open level, so test rows can pass or fail by chance: the results point it out.
//
// One text per gate in document order, ICs looked into: "Offener Eingang an Und-Gatter 3",
// with " (in IC 8)" for a gate inside an IC; a part is named as the oscillation messages name
// it (words ASCII, names as the file holds them).
std::vector<std::string> OpenGateInputs(const CComponent* level);
