#pragma once

#include "library/libraryio.h"

// The state words every flip-flop, register and counter keeps: the stored value's value and
// undefined planes, and the clock level last seen.
constexpr int Q_VALUE = 0;
constexpr int Q_UNDEFINED = 1;
constexpr int LAST_CLOCK = 2;

inline CBusValue StoredQ(const CLibraryState& state) {
    return {state.words[Q_VALUE], state.words[Q_UNDEFINED], 0};
}

// An open bit is stored as 0, as the shift register stores it.
inline void StoreQ(CLibraryState& state, const CBusValue& q) {
    state.words[Q_VALUE] = q.value & ~q.undefined;
    state.words[Q_UNDEFINED] = q.undefined;
}
