#pragma once

#include <string>

// The smaller examples of the parts library, each with its test table: a decade counter on a
// seven-segment display, a register file of four registers, a traffic light.
std::string Counter4Bit();
std::string Counter4BitTable();
std::string RegisterFile();
std::string RegisterFileTable();
std::string TrafficLight();
std::string TrafficLightTable();
