#pragma once

#include <string>
#include <vector>

// tavsim test TABLE FILE [FILE...] [--junit OUT.xml] [--jobs N]: checks each circuit against
// the table; the output keeps the order of the files whatever the number of processes.
int TestCommand(const std::vector<std::string>& args);
