/*
 * Registers the push button, a part with no inputs and no settings. Its step only reads the held
 * flag, which ClickButton toggles in the state, and sends it as the level of the single output.
 */
#include "library/button.h"

#include "library/librarykindinfo.h"

namespace {

void ButtonLayout(const CLibrarySettings& /*settings*/, std::vector<CLibraryPin>& ports) {
    ports.push_back({true, SIDE_RIGHT, 1, 1, ""});
}

void ButtonStep(const CLibrarySettings& /*settings*/, CLibraryState& state, CLibraryIo& io) {
    io.SendLevel(0, IsButtonHeld(state) ? LEVEL_HIGH : LEVEL_LOW);
}

}  // namespace

void AddButtonKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_BUTTON, "button", "Taster", "Taster", LibraryGroup::INPUT, 0, 60, 0,
                     ButtonLayout, ButtonStep, nullptr});
}
