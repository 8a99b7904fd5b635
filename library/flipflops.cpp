#include "library/flipflops.h"

#include "library/clockedge.h"
#include "library/clockedstate.h"
#include "library/librarykindinfo.h"

namespace {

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

// The bits that may be 1 and those that may be 0; an open bit counts as 0.
std::uint64_t MayBeOne(const CBusValue& v) {
    return (v.value & ~v.open) | v.undefined;
}
std::uint64_t MayBeZero(const CBusValue& v) {
    return ~v.value | v.undefined | v.open;
}

// A value whose bits are 1 where only 1 is possible, undefined where both are.
CBusValue FromPossible(std::uint64_t one, std::uint64_t zero, int width) {
    const std::uint64_t mask = WidthMask(width);
    return {one & ~zero & mask, one & zero & mask, 0};
}

void DFlipFlopLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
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

// J, clock, K, then S and R as the D flip-flop has them.
void JkFlipFlopLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "J"});
    ports.push_back({false, SIDE_LEFT, 1, 1, ">"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "K"});
    ports.push_back({false, SIDE_TOP, 1, 1, "S"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "R"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
    ports.push_back({true, SIDE_RIGHT, 2, settings.width, "/Q"});
}

// Per bit, Q becomes 1 from J=1 with Q=0 or from K=0 with Q=1, and 0 from J=0 with Q=0 or
// from K=1 with Q=1; a bit is undefined only where its undefined inputs allow both.
void JkFlipFlopStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(1));
    if (!ApplySetReset(settings, state, io.Level(3), io.Level(4)) && edge) {
        const CBusValue j = io.Input(0);
        const CBusValue k = io.Input(2);
        const CBusValue q = StoredQ(state);
        const std::uint64_t one = (MayBeOne(j) & MayBeZero(q)) | (MayBeZero(k) & MayBeOne(q));
        const std::uint64_t zero = (MayBeZero(j) & MayBeZero(q)) | (MayBeOne(k) & MayBeOne(q));
        StoreQ(state, FromPossible(one, zero, settings.width));
    }
    SendQ(settings, state, io);
}

void TFlipFlopLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "T"});
    ports.push_back({false, SIDE_LEFT, 2, 1, ">"});
    ports.push_back({false, SIDE_TOP, 1, 1, "S"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "R"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
    ports.push_back({true, SIDE_RIGHT, 2, settings.width, "/Q"});
}

// Each bit whose T is 1 turns over; an open T bit keeps its bit, an undefined one leaves it
// undefined.
void TFlipFlopStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(1));
    if (!ApplySetReset(settings, state, io.Level(2), io.Level(3)) && edge) {
        const CBusValue t = io.Input(0);
        const CBusValue q = StoredQ(state);
        const std::uint64_t toggle = t.value & ~t.open & ~t.undefined;
        const std::uint64_t undefined = q.undefined | t.undefined;
        StoreQ(state, {(q.value ^ toggle) & ~undefined, undefined, 0});
    }
    SendQ(settings, state, io);
}

void DLatchLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "D"});
    ports.push_back({false, SIDE_LEFT, 2, 1, "E"});
    ports.push_back({false, SIDE_TOP, 1, 1, "S"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "R"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
    ports.push_back({true, SIDE_RIGHT, 2, settings.width, "/Q"});
}

// Q follows D while E is 1 and holds while E is 0 or open. An undefined E leaves defined only
// the bits where D and Q agree.
void DLatchStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    if (!ApplySetReset(settings, state, io.Level(2), io.Level(3))) {
        const int enable = io.Level(1);
        CBusValue d = io.Input(0);
        d.value &= ~d.open;
        d.open = 0;
        if (enable == LEVEL_HIGH) {
            StoreQ(state, d);
        } else if (enable == LEVEL_UNDEFINED) {
            const CBusValue q = StoredQ(state);
            StoreQ(state, FromPossible(MayBeOne(d) | MayBeOne(q), MayBeZero(d) | MayBeZero(q),
                                       settings.width));
        }
    }
    SendQ(settings, state, io);
}

}  // namespace

void AddFlipFlopKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_D_FLIPFLOP, "dflipflop", "D", "D-Flipflop", LibraryGroup::FLIPFLOPS,
                     SETTING_WIDTH | SETTING_EDGE, 40, 0, DFlipFlopLayout, DFlipFlopStep, nullptr});
    kinds.push_back({LIB_JK_FLIPFLOP, "jkflipflop", "JK", "JK-Flipflop", LibraryGroup::FLIPFLOPS,
                     SETTING_WIDTH | SETTING_EDGE, 40, 0, JkFlipFlopLayout, JkFlipFlopStep,
                     nullptr});
    kinds.push_back({LIB_T_FLIPFLOP, "tflipflop", "T", "T-Flipflop", LibraryGroup::FLIPFLOPS,
                     SETTING_WIDTH | SETTING_EDGE, 40, 0, TFlipFlopLayout, TFlipFlopStep, nullptr});
    kinds.push_back({LIB_D_LATCH, "dlatch", "Latch", "D-Latch", LibraryGroup::FLIPFLOPS,
                     SETTING_WIDTH, 60, 0, DLatchLayout, DLatchStep, nullptr});
}
