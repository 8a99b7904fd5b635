#pragma once

#include <string>

// The 8-bit computer of the parts library: the circuit, its program as a memory file of hex
// words, and a test table that clocks it through the program.
std::string Computer8Bit();
std::string Computer8BitProgram();
std::string Computer8BitTable();
