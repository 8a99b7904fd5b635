#pragma once

#include <cstdint>
#include <string>

class CIoDevice;

// The constant ("Konstante") is the device kind DEVICE_CONSTANT: one output that always
// carries a value of 1 to 64 bits. Its output port is named after the value in hex, so the
// value is drawn beside the output and the file keeps it there.

// The value in upper-case hex without prefix, as many digits as `width` needs.
std::string ConstantText(std::uint64_t value, int width);
// Hex digits (a leading "0x" allowed) of a value that fits `width` bits; false otherwise.
bool ParseConstantText(const std::string& text, int width, std::uint64_t* value);
// Width, value and the port's name of a constant together.
void SetConstant(CIoDevice* constant, int width, std::uint64_t value);
