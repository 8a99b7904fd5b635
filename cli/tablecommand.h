#pragma once

#include <string>
#include <vector>

// tavsim table FILE [--inputs A,B,...] [--outputs S,C,...]: prints the circuit's full truth
// table in the test table format.
int TableCommand(const std::vector<std::string>& args);
