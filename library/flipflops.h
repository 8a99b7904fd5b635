#pragma once

#include <vector>

struct CLibraryKindInfo;

// The D, JK and T flip-flops and the D latch.
void AddFlipFlopKinds(std::vector<CLibraryKindInfo>& kinds);
