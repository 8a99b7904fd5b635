#pragma once

#include <vector>

#include "library/libraryio.h"

struct CLibraryKindInfo;

// The push button: its state word 0 is 1 while it is held.
void AddButtonKinds(std::vector<CLibraryKindInfo>& kinds);

constexpr int BUTTON_HELD = 0;
// A click turns the button over: held, or let go again. The editor clicks it as the mouse
// goes down and as it comes up; a click of tavsim holds it this long (one period of a new
// clock) and lets it go.
inline void ClickButton(CLibraryState& state) {
    state.words[BUTTON_HELD] ^= 1;
}
inline bool IsButtonHeld(const CLibraryState& state) {
    return state.words[BUTTON_HELD] != 0;
}
constexpr int BUTTON_CLICK_HOLD = 400;
