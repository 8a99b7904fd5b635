#include "library/registers.h"

#include "library/clockedge.h"
#include "library/clockedstate.h"
#include "library/librarykindinfo.h"

namespace {

// Data read in: an open bit is stored as 0, as the flip-flops store it.
CBusValue DataIn(const CBusValue& d) {
    return {d.value & ~d.open & ~d.undefined, d.undefined, 0};
}

// What an input whose level is undefined chooses between: the bits where a and b agree stay,
// the others become undefined.
CBusValue Either(const CBusValue& a, const CBusValue& b) {
    const std::uint64_t undefined = a.undefined | b.undefined | (a.value ^ b.value);
    return {a.value & ~undefined, undefined, 0};
}

// An enable left open is on: a part used without it works as expected.
int EnableLevel(int level) {
    return level == LEVEL_OPEN ? LEVEL_HIGH : level;
}

// A control's choice between `on` and `off`: its level 1, 0 (or open) or undefined.
CBusValue Choose(int level, const CBusValue& on, const CBusValue& off) {
    return level == LEVEL_HIGH ? on : level == LEVEL_UNDEFINED ? Either(on, off) : off;
}

// Register inputs: D, E, clock, CLR; output Q.
enum { REG_D, REG_ENABLE, REG_CLOCK, REG_CLEAR };

void RegisterLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "D"});
    ports.push_back({false, SIDE_LEFT, 1, 1, "E"});
    ports.push_back({false, SIDE_LEFT, 2, 1, ">"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "CLR"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
}

// CLR clears at once, whatever the clock does; the edge takes D while E is 1 or open.
void RegisterStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(REG_CLOCK));
    if (io.Level(REG_CLEAR) == LEVEL_HIGH) {
        StoreQ(state, BusOfBits(0, settings.width));
    } else if (edge) {
        StoreQ(state,
               Choose(EnableLevel(io.Level(REG_ENABLE)), DataIn(io.Input(REG_D)), StoredQ(state)));
    }
    io.Send(0, StoredQ(state));
}

// Counter inputs: the value to load, LD, E, clock, CLR; outputs Q and CO.
enum { CNT_D, CNT_LOAD, CNT_ENABLE, CNT_CLOCK, CNT_CLEAR };
enum { CNT_Q, CNT_CARRY };

std::uint64_t Maximum(const CLibrarySettings& settings) {
    return settings.maximum == 0 ? WidthMask(settings.width) : settings.maximum;
}

void CounterLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.width, "D"});
    ports.push_back({false, SIDE_LEFT, 1, 1, "LD"});
    ports.push_back({false, SIDE_LEFT, 2, 1, "E"});
    ports.push_back({false, SIDE_LEFT, 3, 1, ">"});
    ports.push_back({false, SIDE_BOTTOM, 1, 1, "CLR"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "Q"});
    ports.push_back({true, SIDE_RIGHT, 3, 1, "CO"});
}

// The next count: up from the maximum (or a value above it, loaded) to 0, down from 0 to the
// maximum. An undefined bit makes the whole count undefined.
CBusValue NextCount(const CLibrarySettings& settings, const CBusValue& q) {
    if (q.undefined != 0)
        return BusOfLevel(LEVEL_UNDEFINED, settings.width);
    const std::uint64_t max = Maximum(settings);
    if (settings.countDown)
        return BusOfBits(q.value == 0 ? max : q.value - 1, settings.width);
    return BusOfBits(q.value >= max ? 0 : q.value + 1, settings.width);
}

// CLR clears at once; on the edge LD loads D whatever E is, else E (1 or open) counts.
// CO is 1 while the value is where the next count wraps and E is on.
void CounterStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(CNT_CLOCK));
    const int enable = EnableLevel(io.Level(CNT_ENABLE));
    if (io.Level(CNT_CLEAR) == LEVEL_HIGH) {
        StoreQ(state, BusOfBits(0, settings.width));
    } else if (edge) {
        const CBusValue q = StoredQ(state);
        const CBusValue counted = Choose(enable, NextCount(settings, q), q);
        StoreQ(state, Choose(io.Level(CNT_LOAD), DataIn(io.Input(CNT_D)), counted));
    }
    const CBusValue q = StoredQ(state);
    io.Send(CNT_Q, q);
    const std::uint64_t last = settings.countDown ? 0 : Maximum(settings);
    const int atLast = ((q.value ^ last) & ~q.undefined & WidthMask(settings.width)) != 0
                           ? LEVEL_LOW
                       : q.undefined != 0 ? LEVEL_UNDEFINED
                                          : LEVEL_HIGH;
    const int carry = enable == LEVEL_LOW || atLast == LEVEL_LOW ? LEVEL_LOW
                      : enable == LEVEL_HIGH                     ? atLast
                                                                 : LEVEL_UNDEFINED;
    io.SendLevel(CNT_CARRY, carry);
}

}  // namespace

void AddRegisterKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_REGISTER, "register", "REG", "Register", LibraryGroup::REGISTERS,
                     SETTING_WIDTH | SETTING_EDGE, 60, 0, RegisterLayout, RegisterStep, nullptr});
    kinds.push_back({LIB_COUNTER, "counter", "CTR", "Zähler", LibraryGroup::REGISTERS,
                     SETTING_WIDTH | SETTING_EDGE | SETTING_DIRECTION | SETTING_MAXIMUM, 80, 0,
                     CounterLayout, CounterStep, nullptr});
}
