#pragma once

#include <string>

#include "sim/busvalue.h"

// A bus as hex: "0x" and the digits of BusToHex ("X" for a digit with an undefined bit, else
// "Z" for one with an open bit).
std::string BusHex(const CBusValue& v, int width);
// One character per bit, most significant first: 0, 1, x (undefined) or z (open), as a Value
// Change Dump writes them.
std::string BusBits(const CBusValue& v, int width);
