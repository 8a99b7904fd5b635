#pragma once

#include <vector>

struct CLibraryKindInfo;
struct CLibrarySettings;

// The multiplexer, the demultiplexer, the decoder and the priority encoder.
void AddSelectionKinds(std::vector<CLibraryKindInfo>& kinds);

// The data inputs of a multiplexer (the outputs of a demultiplexer) for its settings: 2, 4, 8
// or 16, any other number taken up to the next of these.
int SelectionChannels(const CLibrarySettings& settings);
