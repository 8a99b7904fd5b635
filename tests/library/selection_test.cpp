#include "library/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "library/librarycatalog.h"
#include "tests/library/fakelibraryio.h"

namespace {

constexpr int kLevels[] = {LEVEL_LOW, LEVEL_HIGH, LEVEL_UNDEFINED, LEVEL_OPEN};

// A bus of `width` random bits, some of them undefined or open when `mixed`.
CBusValue RandomBus(std::mt19937_64& random, int width, bool mixed) {
    CBusValue bus;
    for (int b = 0; b < width; ++b) {
        const int pick = static_cast<int>(random() % 8);
        SetBitLevel(bus, b, mixed && pick >= 6 ? kLevels[pick - 4] : kLevels[pick % 2]);
    }
    return bus;
}

// Per bit: the level every candidate shares, undefined where two of them differ.
CBusValue ReferenceMerge(const std::vector<CBusValue>& candidates, int width) {
    CBusValue out;
    for (int b = 0; b < width; ++b) {
        std::set<int> levels;
        for (const CBusValue& c : candidates) levels.insert(BitLevel(c, b));
        SetBitLevel(out, b, levels.size() == 1 ? *levels.begin() : LEVEL_UNDEFINED);
    }
    return out;
}

// Every value the select bus could stand for: each undefined or open bit taken as 0 and as 1.
std::vector<int> Completions(const CBusValue& select, int bits) {
    std::vector<int> values;
    for (int v = 0; v < (1 << bits); ++v) {
        bool fits = true;
        for (int b = 0; b < bits; ++b) {
            const int level = BitLevel(select, b);
            if ((level == LEVEL_LOW || level == LEVEL_HIGH) && level != ((v >> b) & 1))
                fits = false;
        }
        if (fits)
            values.push_back(v);
    }
    return values;
}

int Bits(int n) {
    return n == 2 ? 1 : n == 4 ? 2 : n == 8 ? 3 : 4;
}

TEST(Selection, ChannelCountsTakeOtherNumbersUpToTheNextAllowedOne) {
    const struct {
        int inputs, channels;
    } cases[] = {{2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 16}, {32, 16}};
    for (const auto& c : cases) {
        CLibrarySettings settings;
        settings.inputs = c.inputs;
        EXPECT_EQ(SelectionChannels(settings), c.channels) << c.inputs;
        CFakeLibraryIo mux(*FindLibraryKind(LIB_MULTIPLEXER), settings);
        ASSERT_EQ(mux.Ports().size(), static_cast<std::size_t>(c.channels + 2)) << c.inputs;
        EXPECT_EQ(mux.Ports()[static_cast<std::size_t>(c.channels)].width, Bits(c.channels));
        CFakeLibraryIo demux(*FindLibraryKind(LIB_DEMULTIPLEXER), settings);
        EXPECT_EQ(demux.Ports().size(), static_cast<std::size_t>(c.channels + 2)) << c.inputs;
    }
}

TEST(Multiplexer, PassesTheSelectedInputForEverySelectValue) {
    for (const int n : {2, 4, 8, 16}) {
        CLibrarySettings settings;
        settings.inputs = n;
        settings.width = 12;
        CFakeLibraryIo io(*FindLibraryKind(LIB_MULTIPLEXER), settings);
        for (int i = 0; i < n; ++i) io.SetValue(static_cast<std::size_t>(i), 0xA00u + i * 7u);
        // One input carries undefined and open bits, which pass as they are.
        io.SetBus(1, CBusValue{0x001, 0x010, 0x100});
        for (int s = 0; s < n; ++s) {
            io.SetValue(static_cast<std::size_t>(n), static_cast<std::uint64_t>(s));
            io.Step();
            const CBusValue want = s == 1 ? CBusValue{0x001, 0x010, 0x100}
                                          : BusOfBits(0xA00u + static_cast<unsigned>(s) * 7u, 12);
            EXPECT_EQ(io.Output(0), want) << n << " inputs, select " << s;
        }
    }
}

TEST(Multiplexer, UnknownSelectBitsGiveTheCandidatesCommonBitsAndUndefinedElsewhere) {
    // Two inputs: D0 = 1100, D1 = 1010, select undefined or open: 1 where both are 1, 0 where
    // both are 0, undefined where they differ.
    CLibrarySettings settings;
    settings.width = 4;
    CFakeLibraryIo io(*FindLibraryKind(LIB_MULTIPLEXER), settings);
    io.SetValue(0, 0b1100);
    io.SetValue(1, 0b1010);
    for (const int level : {LEVEL_UNDEFINED, LEVEL_OPEN}) {
        io.SetLevel(2, level);
        io.Step();
        EXPECT_EQ(io.Output(0), (CBusValue{0b1000, 0b0110, 0}));
    }
    // Against the reference on random inputs and selects, for every size.
    std::mt19937_64 random(7);
    for (const int n : {2, 4, 8, 16}) {
        settings.inputs = n;
        settings.width = 8;
        CFakeLibraryIo mux(*FindLibraryKind(LIB_MULTIPLEXER), settings);
        for (int round = 0; round < 200; ++round) {
            std::vector<CBusValue> data;
            for (int i = 0; i < n; ++i) {
                // Inputs often equal, so that common bits are seen.
                data.push_back(round % 2 == 0 && i > 0 ? data[0] : RandomBus(random, 8, true));
                if (round % 4 == 0 && i > 0)
                    SetBitLevel(data.back(), 0, kLevels[random() % 4]);
                mux.SetBus(static_cast<std::size_t>(i), data.back());
            }
            const CBusValue select = RandomBus(random, Bits(n), true);
            mux.SetBus(static_cast<std::size_t>(n), select);
            mux.Step();
            std::vector<CBusValue> candidates;
            for (const int v : Completions(select, Bits(n)))
                candidates.push_back(data[static_cast<std::size_t>(v)]);
            ASSERT_EQ(mux.Output(0), ReferenceMerge(candidates, 8))
                << n << " inputs, round " << round;
        }
    }
}

TEST(Demultiplexer, SendsDataToTheSelectedOutputAndZeroToTheOthers) {
    std::mt19937_64 random(11);
    for (const int n : {2, 4, 8, 16}) {
        CLibrarySettings settings;
        settings.inputs = n;
        settings.width = 8;
        CFakeLibraryIo io(*FindLibraryKind(LIB_DEMULTIPLEXER), settings);
        for (int round = 0; round < 100; ++round) {
            // Defined selects first, each value once, then random ones with unknown bits.
            const bool defined = round < n;
            const CBusValue d = RandomBus(random, 8, !defined);
            const CBusValue select = defined ? BusOfBits(static_cast<std::uint64_t>(round), Bits(n))
                                             : RandomBus(random, Bits(n), true);
            io.SetBus(0, d);
            io.SetBus(1, select);
            io.Step();
            const std::vector<int> chosen = Completions(select, Bits(n));
            for (int o = 0; o < n; ++o) {
                std::vector<CBusValue> candidates;
                for (const int v : chosen) candidates.push_back(v == o ? d : BusOfBits(0, 8));
                ASSERT_EQ(io.Output(static_cast<std::size_t>(o)), ReferenceMerge(candidates, 8))
                    << n << " outputs, round " << round << ", output " << o;
            }
        }
    }
}

// Decoder and encoder ports in layout order.
enum { DEC_SELECT, DEC_ENABLE };

TEST(Decoder, ExactlyTheSelectedOutputIsOneWhileEnabled) {
    for (int k = 1; k <= 6; ++k) {
        CLibrarySettings settings;
        settings.selectBits = k;
        CFakeLibraryIo io(*FindLibraryKind(LIB_DECODER), settings);
        ASSERT_EQ(io.Ports().size(), static_cast<std::size_t>(2 + (1 << k)));
        for (int s = 0; s < (1 << k); ++s) {
            io.SetValue(DEC_SELECT, static_cast<std::uint64_t>(s));
            // Open enable is on, 0 is off, undefined leaves the selected output undefined.
            const struct {
                int enable, selected;
            } enables[] = {{LEVEL_OPEN, LEVEL_HIGH},
                           {LEVEL_HIGH, LEVEL_HIGH},
                           {LEVEL_LOW, LEVEL_LOW},
                           {LEVEL_UNDEFINED, LEVEL_UNDEFINED}};
            for (const auto& e : enables) {
                io.SetLevel(DEC_ENABLE, e.enable);
                io.Step();
                for (int o = 0; o < (1 << k); ++o)
                    ASSERT_EQ(io.OutputLevel(static_cast<std::size_t>(o)),
                              o == s ? e.selected : LEVEL_LOW)
                        << k << " bits, select " << s << ", enable " << e.enable << ", output "
                        << o;
            }
        }
    }
}

TEST(Decoder, UnknownSelectBitsMakeEveryPossibleOutputUndefined) {
    CLibrarySettings settings;
    settings.selectBits = 3;
    CFakeLibraryIo io(*FindLibraryKind(LIB_DECODER), settings);
    // Select bits from the top, X undefined, Z open: 1X0 may choose 4 or 6, 01Z 2 or 3, X0Z
    // 0, 1, 4 or 5, XXX any.
    const struct {
        CBusValue select;
        unsigned undefinedOutputs;
    } cases[] = {{{0b100, 0b010, 0}, 0b01010000},
                 {{0b010, 0, 0b001}, 0b00001100},
                 {{0, 0b100, 0b001}, 0b00110011},
                 {{0, 0b111, 0}, 0b11111111}};
    for (const auto& c : cases) {
        io.SetBus(DEC_SELECT, c.select);
        io.Step();
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(io.OutputLevel(static_cast<std::size_t>(o)),
                      (c.undefinedOutputs >> o) & 1 ? LEVEL_UNDEFINED : LEVEL_LOW)
                << "output " << o << " for undefined outputs " << c.undefinedOutputs;
    }
}

// The encoder's outputs (Y, V) from its input levels by brute force: every undefined input and
// an undefined enable taken as 0 and as 1, the results merged per bit.
std::pair<CBusValue, int> ReferenceEncoder(const std::vector<int>& inputs, int enable, int bits) {
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i] == LEVEL_UNDEFINED)
            unknown.push_back(i);
    if (enable == LEVEL_UNDEFINED)
        unknown.push_back(inputs.size());
    std::vector<CBusValue> ys, vs;
    for (unsigned pick = 0; pick < (1u << unknown.size()); ++pick) {
        std::vector<int> levels = inputs;
        levels.push_back(enable);
        for (std::size_t u = 0; u < unknown.size(); ++u) levels[unknown[u]] = (pick >> u) & 1;
        int highest = -1;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (levels[i] == LEVEL_HIGH)
                highest = static_cast<int>(i);
        if (levels.back() == LEVEL_LOW)
            highest = -1;
        ys.push_back(BusOfBits(highest < 0 ? 0 : static_cast<std::uint64_t>(highest), bits));
        vs.push_back(BusOfLevel(highest < 0 ? LEVEL_LOW : LEVEL_HIGH, 1));
    }
    return {ReferenceMerge(ys, bits), BitLevel(ReferenceMerge(vs, 1), 0)};
}

TEST(PriorityEncoder, TheHighestInputAtOneWinsAndUnknownInputsAboveItLeaveBitsUndefined) {
    // Readable cases on four inputs, input 3 first.
    const struct {
        const char* inputs;  // levels of inputs 3..0: 0, 1, X undefined, Z open
        char enable;
        CBusValue y;
        int v;
    } cases[] = {
        {"0000", 'Z', {0, 0, 0}, LEVEL_LOW},
        {"0001", 'Z', {0, 0, 0}, LEVEL_HIGH},
        {"0110", '1', {2, 0, 0}, LEVEL_HIGH},
        {"1111", '1', {3, 0, 0}, LEVEL_HIGH},
        {"1111", '0', {0, 0, 0}, LEVEL_LOW},
        {"Z01Z", 'Z', {1, 0, 0}, LEVEL_HIGH},  // open counts as 0
        {"X100", 'Z', {2, 1, 0}, LEVEL_HIGH},  // 3 or 2: bit 1 is sure
        {"0X01", 'Z', {0, 2, 0}, LEVEL_HIGH},  // 2 or 0
        {"00X0", 'Z', {0, 1, 0}, LEVEL_UNDEFINED},
        {"0100", 'X', {0, 2, 0}, LEVEL_UNDEFINED},
    };
    auto level = [](char c) {
        return c == '0'   ? LEVEL_LOW
               : c == '1' ? LEVEL_HIGH
               : c == 'X' ? LEVEL_UNDEFINED
                          : LEVEL_OPEN;
    };
    CLibrarySettings settings;
    settings.selectBits = 2;
    CFakeLibraryIo io(*FindLibraryKind(LIB_ENCODER), settings);
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) io.SetLevel(i, level(c.inputs[3 - i]));
        io.SetLevel(4, level(c.enable));
        io.Step();
        EXPECT_EQ(io.Output(0), c.y) << c.inputs << " enable " << c.enable;
        EXPECT_EQ(io.OutputLevel(1), c.v) << c.inputs << " enable " << c.enable;
    }
    // Against the brute force on random levels, for each size up to 32 inputs.
    std::mt19937_64 random(5);
    for (int k = 1; k <= 5; ++k) {
        settings.selectBits = k;
        CFakeLibraryIo encoder(*FindLibraryKind(LIB_ENCODER), settings);
        const std::size_t n = std::size_t{1} << k;
        for (int round = 0; round < 300; ++round) {
            std::vector<int> inputs;
            for (std::size_t i = 0; i < n; ++i) {
                // Mostly 0, so that the highest 1 lies anywhere and few inputs are unknown.
                const int pick = static_cast<int>(random() % 16);
                inputs.push_back(pick < 11   ? LEVEL_LOW
                                 : pick < 13 ? LEVEL_HIGH
                                 : pick < 14 ? LEVEL_OPEN
                                             : LEVEL_UNDEFINED);
                if (std::count(inputs.begin(), inputs.end(), LEVEL_UNDEFINED) > 6)
                    inputs.back() = LEVEL_LOW;
                encoder.SetLevel(i, inputs.back());
            }
            const int enable = kLevels[random() % 4];
            encoder.SetLevel(n, enable);
            encoder.Step();
            const auto [y, v] =
                ReferenceEncoder(inputs, enable == LEVEL_OPEN ? LEVEL_HIGH : enable, k);
            ASSERT_EQ(encoder.Output(0), y) << k << " bits, round " << round;
            ASSERT_EQ(encoder.OutputLevel(1), v) << k << " bits, round " << round;
        }
    }
}

}  // namespace
