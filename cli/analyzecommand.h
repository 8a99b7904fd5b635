#pragma once

#include <string>
#include <vector>

// tavsim analyze FILE|TABLE [--cnf] [--shared] [--inputs A,B,...] [--outputs Y,...]: prints
// every output's minimal form as "NAME = EXPR".
int AnalyzeCommand(const std::vector<std::string>& args);
// tavsim build SOURCE OUT.tvx [--nand|--nor]: writes the circuit of a table or of "NAME = EXPR"
// lines.
int BuildCommand(const std::vector<std::string>& args);
