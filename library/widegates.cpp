#include "library/widegates.h"

#include "library/librarykindinfo.h"

namespace {

// Inputs on the left without names, the output Y ("/Y" when negated) beside the middle (the
// right side counts its slots from the bottom).
template <bool Negated>
void WideGateLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    for (int i = 0; i < settings.inputs; ++i)
        ports.push_back({false, SIDE_LEFT, i, settings.width, ""});
    ports.push_back({true, SIDE_RIGHT, settings.inputs - 1 - settings.inputs / 2, settings.width,
                     Negated ? "/Y" : "Y"});
}

// Per bit the rules of the three-input gates: and is 1 unless an input is 0 or undefined (open
// inputs are left out), or is 1 when an input is 1; xor of many inputs is their parity, 1 when
// an odd number of them is 1. Undefined and open bits count as not 1, so the output is always
// defined.
template <int Kind, bool Negated>
void WideGateStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const std::uint64_t mask = WidthMask(settings.width);
    const auto count = static_cast<std::size_t>(settings.inputs);
    std::uint64_t bits = Kind == LIB_WIDE_AND ? mask : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CBusValue in = io.Input(i);
        if constexpr (Kind == LIB_WIDE_AND)
            bits &= in.value | in.open;
        else if constexpr (Kind == LIB_WIDE_OR)
            bits |= in.value;
        else
            bits ^= in.value;
    }
    io.Send(0, BusOfBits(Negated ? ~bits : bits, settings.width));
}

template <int Kind, int Base, bool Negated>
CLibraryKindInfo WideGate(const char* typeName, const char* caption, const char* title) {
    return {Kind,
            typeName,
            caption,
            title,
            LibraryGroup::GATES,
            SETTING_WIDTH | SETTING_INPUTS,
            60,  // room for "/Y" beside the caption
            0,
            WideGateLayout<Negated>,
            WideGateStep<Base, Negated>,
            nullptr};
}

}  // namespace

void AddWideGateKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back(
        WideGate<LIB_WIDE_AND, LIB_WIDE_AND, false>("wideand", "&", "Und (viele Eingänge)"));
    kinds.push_back(
        WideGate<LIB_WIDE_OR, LIB_WIDE_OR, false>("wideor", ">=1", "Oder (viele Eingänge)"));
    kinds.push_back(
        WideGate<LIB_WIDE_XOR, LIB_WIDE_XOR, false>("widexor", "=1", "Xor (viele Eingänge)"));
    kinds.push_back(WideGate<LIB_WIDE_NAND, LIB_WIDE_AND, true>("widenand", "&", "Nand"));
    kinds.push_back(WideGate<LIB_WIDE_NOR, LIB_WIDE_OR, true>("widenor", ">=1", "Nor"));
    kinds.push_back(WideGate<LIB_WIDE_XNOR, LIB_WIDE_XOR, true>("widexnor", "=1", "Xnor"));
}
