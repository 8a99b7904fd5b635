#pragma once

#include <string>

#include "sim/busvalue.h"

// A bus as hex: "0x" and ceil(width / 4) digits, most significant first. A digit with an
// undefined bit is "X", else one with an open bit "Z", so that nothing unknown passes for a
// number.
std::string BusHex(const CBusValue& v, int width);
// One character per bit, most significant first: 0, 1, x (undefined) or z (open), as a Value
// Change Dump writes them.
std::string BusBits(const CBusValue& v, int width);
