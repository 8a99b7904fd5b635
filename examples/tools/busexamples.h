#pragma once

#include <string>

// The examples on buses: switch rows through a splitter and a tunnel into displays, a
// bitwise and of two rows (Bus8Bit.tvx), and an IC on 4-bit ports used twice (BusIC.tvx).
std::string Bus8Bit();
std::string BusIc();
