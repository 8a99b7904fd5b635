#pragma once

#include <string>
#include <vector>

// tavsim wave: simulates a circuit as `run` does and draws the timing diagram of the probed
// components into an SVG, PNG or VCD file. Returns the exit code.
int Wave(const std::vector<std::string>& args);
