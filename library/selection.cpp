#include "library/selection.h"

#include <algorithm>
#include <string>

#include "library/librarykindinfo.h"

namespace {

int Log2(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

// `a` where `b` agrees with it in every plane, undefined where the two differ: what a bit is
// when either of the two may be the true one.
CBusValue Merge(const CBusValue& a, const CBusValue& b) {
    const std::uint64_t differ =
        (a.value ^ b.value) | (a.undefined ^ b.undefined) | (a.open ^ b.open);
    return {a.value & ~differ, (a.undefined & ~differ) | differ, a.open & ~differ};
}

// What a select bus allows: the channels i with (i & known) == base may be the chosen one.
// Undefined and open select bits are unknown alike.
struct CSelection {
    std::uint64_t known = 0;
    std::uint64_t base = 0;
    bool single = false;

    CSelection(const CBusValue& select, int bits) {
        known = DefinedBits(select, bits);
        base = select.value & known;
        single = known == WidthMask(bits);
    }
    bool Allows(int i) const { return (static_cast<std::uint64_t>(i) & known) == base; }
};

// An enable input: 0 is off, undefined leaves it unknown, 1 and open are on.
bool EnableOff(int level) {
    return level == LEVEL_LOW;
}
bool EnableUnknown(int level) {
    return level == LEVEL_UNDEFINED;
}

std::string Numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Bodies wide and high enough that the caption stays clear of the port names; the select
// and enable inputs sit below the middle.
constexpr int BODY_WIDTH = 60;
constexpr int BODY_HEIGHT = 70;
constexpr int MUX_WIDTH = 80;  // the longer captions
constexpr int DEMUX_WIDTH = 100;

// The bottom slot below the middle of a body `width` wide.
constexpr int BottomMiddle(int width) {
    return width / 20 - 1;
}

// The right side counts its slots from the bottom: the index of the slot `row` steps below
// the top, for a body with `ports` slots on a side and at least BODY_HEIGHT high, so that
// numbered ports run downwards on both sides.
int RightRow(int row, int ports) {
    const int rows = std::max(ports, BODY_HEIGHT / 10 - 1);
    return rows - 1 - row;
}

// Multiplexer: inputs D0..Dn-1, SEL; output Y.
void MultiplexerLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    const int n = SelectionChannels(settings);
    for (int i = 0; i < n; ++i)
        ports.push_back({false, SIDE_LEFT, i, settings.width, Numbered("D", i)});
    ports.push_back({false, SIDE_BOTTOM, BottomMiddle(MUX_WIDTH), Log2(n), "SEL"});
    ports.push_back({true, SIDE_RIGHT, RightRow(n / 2, n), settings.width, "Y"});
}

void MultiplexerStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int n = SelectionChannels(settings);
    const CSelection select(io.Input(static_cast<std::size_t>(n)), Log2(n));
    if (select.single) {
        io.Send(0, io.Input(static_cast<std::size_t>(select.base)));
        return;
    }
    CBusValue y;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        if (!select.Allows(i))
            continue;
        const CBusValue candidate = io.Input(static_cast<std::size_t>(i));
        y = first ? candidate : Merge(y, candidate);
        first = false;
    }
    io.Send(0, y);
}

// Demultiplexer: inputs D, SEL; outputs Y0..Yn-1.
void DemultiplexerLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    const int n = SelectionChannels(settings);
    ports.push_back({false, SIDE_LEFT, n / 2, settings.width, "D"});
    ports.push_back({false, SIDE_BOTTOM, BottomMiddle(DEMUX_WIDTH), Log2(n), "SEL"});
    for (int i = 0; i < n; ++i)
        ports.push_back({true, SIDE_RIGHT, RightRow(i, n), settings.width, Numbered("Y", i)});
}

void DemultiplexerStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int n = SelectionChannels(settings);
    const CBusValue d = io.Input(0);
    const CSelection select(io.Input(1), Log2(n));
    const CBusValue zero = BusOfBits(0, settings.width);
    // An output that may or may not be the chosen one is 0 where D is 0, else undefined.
    const CBusValue maybe = Merge(d, zero);
    for (int i = 0; i < n; ++i) {
        const auto o = static_cast<std::size_t>(i);
        io.Send(o, !select.Allows(i) ? zero : select.single ? d : maybe);
    }
}

// Decoder: inputs SEL (k bits), E; outputs 0..2^k-1.
void DecoderLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    const int n = 1 << settings.selectBits;
    ports.push_back({false, SIDE_LEFT, 0, settings.selectBits, "SEL"});
    ports.push_back({false, SIDE_BOTTOM, BottomMiddle(BODY_WIDTH), 1, "E"});
    for (int i = 0; i < n; ++i)
        ports.push_back({true, SIDE_RIGHT, RightRow(i, n), 1, std::to_string(i)});
}

void DecoderStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int n = 1 << settings.selectBits;
    const CSelection select(io.Input(0), settings.selectBits);
    const int enable = io.Level(1);
    const int chosen = select.single && !EnableUnknown(enable) ? LEVEL_HIGH : LEVEL_UNDEFINED;
    for (int i = 0; i < n; ++i) {
        const bool low = EnableOff(enable) || !select.Allows(i);
        io.SendLevel(static_cast<std::size_t>(i), low ? LEVEL_LOW : chosen);
    }
}

// Priority encoder: inputs 0..2^k-1, E; outputs Y (k bits), V.
void EncoderLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    const int n = 1 << settings.selectBits;
    for (int i = 0; i < n; ++i) ports.push_back({false, SIDE_LEFT, i, 1, std::to_string(i)});
    ports.push_back({false, SIDE_BOTTOM, BottomMiddle(BODY_WIDTH), 1, "E"});
    ports.push_back({true, SIDE_RIGHT, RightRow(0, n), settings.selectBits, "Y"});
    ports.push_back({true, SIDE_RIGHT, RightRow(1, n), 1, "V"});
}

void EncoderStep(const CLibrarySettings& settings, CLibraryState&, CLibraryIo& io) {
    const int n = 1 << settings.selectBits;
    const int bits = settings.selectBits;
    // From the top down: the first 1 is the answer, an undefined input above it may be the
    // answer too; an open input counts as 0.
    CBusValue y;
    bool first = true;
    bool found = false;
    for (int i = n - 1; i >= 0 && !found; --i) {
        const int level = io.Level(static_cast<std::size_t>(i));
        found = level == LEVEL_HIGH;
        if (found || level == LEVEL_UNDEFINED) {
            const CBusValue number = BusOfBits(static_cast<std::uint64_t>(i), bits);
            y = first ? number : Merge(y, number);
            first = false;
        }
    }
    int valid = found ? LEVEL_HIGH : first ? LEVEL_LOW : LEVEL_UNDEFINED;
    if (!found)
        y = first ? BusOfBits(0, bits) : Merge(y, BusOfBits(0, bits));
    const int enable = io.Level(static_cast<std::size_t>(n));
    if (EnableOff(enable)) {
        y = BusOfBits(0, bits);
        valid = LEVEL_LOW;
    } else if (EnableUnknown(enable)) {
        y = Merge(y, BusOfBits(0, bits));
        valid = valid == LEVEL_LOW ? LEVEL_LOW : LEVEL_UNDEFINED;
    }
    io.Send(0, y);
    io.SendLevel(1, valid);
}

}  // namespace

int SelectionChannels(const CLibrarySettings& settings) {
    int n = 2;
    while (n < settings.inputs && n < 16) n *= 2;
    return n;
}

void AddSelectionKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_MULTIPLEXER, "multiplexer", "MUX", "Multiplexer", LibraryGroup::SELECTION,
                     SETTING_WIDTH | SETTING_INPUTS, MUX_WIDTH, BODY_HEIGHT, MultiplexerLayout,
                     MultiplexerStep, nullptr});
    kinds.push_back({LIB_DEMULTIPLEXER, "demultiplexer", "DEMUX", "Demultiplexer",
                     LibraryGroup::SELECTION, SETTING_WIDTH | SETTING_INPUTS, DEMUX_WIDTH,
                     BODY_HEIGHT, DemultiplexerLayout, DemultiplexerStep, nullptr});
    kinds.push_back({LIB_DECODER, "decoder", "DEC", "Decoder", LibraryGroup::SELECTION,
                     SETTING_SELECT, BODY_WIDTH, BODY_HEIGHT, DecoderLayout, DecoderStep, nullptr});
    kinds.push_back({LIB_ENCODER, "encoder", "PRIO", "Prioritätsencoder", LibraryGroup::SELECTION,
                     SETTING_SELECT, BODY_WIDTH, BODY_HEIGHT, EncoderLayout, EncoderStep, nullptr});
}
