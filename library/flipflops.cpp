#include "library/flipflops.h"

#include "library/clockedge.h"
#include "library/librarykindinfo.h"

namespace {

// The state words of every flip-flop: Q's value and undefined planes, the last clock level.
constexpr int Q_VALUE = 0;
constexpr int Q_UNDEFINED = 1;
constexpr int LAST_CLOCK = 2;

CBusValue StoredQ(const CLibraryState& state) {
    return {state.words[Q_VALUE], state.words[Q_UNDEFINED], 0};
}

void StoreQ(CLibraryState& state, const CBusValue& q) {
    state.words[Q_VALUE] = q.value;
    // An open data bit is stored as 0, as the shift register stores it.
    state.words[Q_UNDEFINED] = q.undefined;
}

void SendQ(const CLibrarySettings& settings, const CLibraryState& state, CLibraryIo& io) {
    const CBusValue q = StoredQ(state);
    io.Send(0, q);
    io.Send(1, InvertBus(q, settings.width));
}

// Set and reset act at once, whatever the clock does; reset wins.
bool ApplySetReset(const CLibrarySettings& settings, CLibraryState& state, int set, int reset) {
    if (reset == LEVEL_HIGH) {
        StoreQ(state, BusOfBits(0, settings.width));
        return true;
    }
    if (set == LEVEL_HIGH) {
        StoreQ(state, BusOfBits(~std::uint64_t{0}, settings.width));
        return true;
    }
    return false;
}

void DFlipFlopLayout(const CLibrarySettings& settings, std::vector<CLibraryPortSpec>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "D"});
    ports.push_back({false, SIDE_LEFT, 2, 1, ">"});
    ports.push_back({false, SIDE_TOP, 1, 1, "S"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "R"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
    ports.push_back({true, SIDE_RIGHT, 2, settings.width, "/Q"});
}

void DFlipFlopStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(1));
    if (!ApplySetReset(settings, state, io.Level(2), io.Level(3)) && edge) {
        CBusValue d = io.Input(0);
        d.open = 0;
        StoreQ(state, d);
    }
    SendQ(settings, state, io);
}

}  // namespace

void AddFlipFlopKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_D_FLIPFLOP, "dflipflop", "D", "D-Flipflop", LibraryGroup::FLIPFLOPS,
                     SETTING_WIDTH | SETTING_EDGE, 40, 0, DFlipFlopLayout, DFlipFlopStep, nullptr});
}
