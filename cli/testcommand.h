#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CComponent;

// Reads a circuit file as the editor opens it into `root`, read errors to `errors`; returns
// tavsim's status for the read (0 or 1 when something was read).
using CircuitLoader = std::function<int(const std::string& path, std::ostream& errors,
                                        std::unique_ptr<CComponent>& root)>;
// Prints a usage error and returns its status.
using UsageReporter = std::function<int(const std::string& message)>;

// A row of a test table failed.
constexpr int EXIT_ROW_FAILED = 7;

// tavsim test TABLE FILE [FILE...] [--junit OUT.xml] [--jobs N]: checks each circuit against
// the table; the output keeps the order of the files whatever the number of processes.
int TestCommand(const std::vector<std::string>& args, const CircuitLoader& load,
                const UsageReporter& usage);
