#pragma once

#include <cstdint>

#include "library/librarysettings.h"
#include "sim/level.h"

// Whether the clock level `clock` makes the edge the settings trigger on, from the level last
// seen in `last` (kept in the state as a word), which becomes `clock`. Only a step between
// 0 and 1 is an edge; a clock passing through undefined or open is not.
inline bool TakeClockEdge(const CLibrarySettings& settings, std::uint64_t& last, int clock) {
    const int before = static_cast<int>(last);
    last = static_cast<std::uint64_t>(clock);
    return settings.fallingEdge ? before == LEVEL_HIGH && clock == LEVEL_LOW
                                : before == LEVEL_LOW && clock == LEVEL_HIGH;
}
