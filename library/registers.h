#pragma once

#include <vector>

struct CLibraryKindInfo;

// The register and the counter.
void AddRegisterKinds(std::vector<CLibraryKindInfo>& kinds);
