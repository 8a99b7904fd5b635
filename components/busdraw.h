#pragma once

#include <string>

#include "draw/dc.h"
#include "sim/busvalue.h"

class CWire;

// The colour of a bus's value while simulating (draw/buslook.h).
COLORREF BusColor(const CBusValue& value, int width);
// A wire of more than one bit, or one whose pins disagree in width: thick lines in the colour
// of its value (black before any value passed), junctions, its width beside every free end,
// and orange with marked ends when widths disagree.
void DrawBusWire(CDC* dc, CWire& wire);
// Whether a value has passed the wire since the last rebuild.
bool HasBusValue(const CWire& wire);
