#pragma once

#include <vector>

struct CLibraryKindInfo;

// And, or, xor, nand, nor and xnor with 2 to 32 inputs of one width each.
void AddWideGateKinds(std::vector<CLibraryKindInfo>& kinds);
