#include <gtest/gtest.h>

#include <random>

#include "components/gate.h"
#include "library/librarycatalog.h"
#include "tests/library/fakelibraryio.h"

namespace {

constexpr int kLevels[] = {LEVEL_LOW, LEVEL_HIGH, LEVEL_UNDEFINED, LEVEL_OPEN};

// The one-bit level of a wide gate from the levels of one bit of its inputs: and and or as the
// three-input gates evaluate them, xor as the parity of the ones.
int ReferenceBit(int kind, const std::vector<int>& levels) {
    const auto level = [&levels](std::size_t i) { return levels[i]; };
    int result = LEVEL_LOW;
    switch (kind) {
        case LIB_WIDE_AND:
        case LIB_WIDE_NAND:
            result = CGate::EvaluateKind<GATE_AND>(levels.size(), level);
            break;
        case LIB_WIDE_OR:
        case LIB_WIDE_NOR:
            result = CGate::EvaluateKind<GATE_OR>(levels.size(), level);
            break;
        default:
            result = std::count(levels.begin(), levels.end(), LEVEL_HIGH) % 2 == 1 ? LEVEL_HIGH
                                                                                   : LEVEL_LOW;
    }
    const bool negated = kind == LIB_WIDE_NAND || kind == LIB_WIDE_NOR || kind == LIB_WIDE_XNOR;
    return negated ? InvertLevel(result) : result;
}

constexpr int kKinds[] = {LIB_WIDE_AND,  LIB_WIDE_OR,  LIB_WIDE_XOR,
                          LIB_WIDE_NAND, LIB_WIDE_NOR, LIB_WIDE_XNOR};

TEST(WideGates, EveryBitFollowsTheOneBitRulesForEachInputCount) {
    std::mt19937_64 random(3);
    for (const int kind : kKinds) {
        for (int inputs = 2; inputs <= 32; ++inputs) {
            CLibrarySettings settings;
            settings.inputs = inputs;
            settings.width = inputs % 3 == 0 ? 64 : 1 + static_cast<int>(random() % 63);
            CFakeLibraryIo io(*FindLibraryKind(kind), settings);
            ASSERT_EQ(io.Ports().size(), static_cast<std::size_t>(inputs + 1));
            for (int round = 0; round < 20; ++round) {
                std::vector<CBusValue> buses(static_cast<std::size_t>(inputs));
                for (int b = 0; b < settings.width; ++b) {
                    // Rounds of defined bits only, of few unknown ones, of many.
                    const int unknownShare = round % 3;
                    const bool allOne = random() % 4 == 0;
                    for (CBusValue& bus : buses) {
                        const int pick = static_cast<int>(random() % 8);
                        int level = allOne ? LEVEL_HIGH : kLevels[pick % 2];
                        if (pick < unknownShare * 2)
                            level = kLevels[2 + pick % 2];
                        SetBitLevel(bus, b, level);
                    }
                }
                for (std::size_t i = 0; i < buses.size(); ++i) io.SetBus(i, buses[i]);
                io.Step();
                for (int b = 0; b < settings.width; ++b) {
                    std::vector<int> levels;
                    for (const CBusValue& bus : buses) levels.push_back(BitLevel(bus, b));
                    ASSERT_EQ(BitLevel(io.Output(0), b), ReferenceBit(kind, levels))
                        << FindLibraryKind(kind)->typeName << " with " << inputs << " inputs, bit "
                        << b;
                }
                EXPECT_EQ(io.Output(0).value & ~WidthMask(settings.width), 0u);
            }
        }
    }
}

TEST(WideGates, ZeroWinsOverUnknownOpenInputsAreLeftOutAndXorIsParity) {
    // Three inputs of four bits each; every column one case.
    const CBusValue a{0b0011, 0b0100, 0b1000};  // bits 3..0: Z X 1 1
    const CBusValue b{0b0001, 0b0000, 0b1100};  // Z Z 0 1
    const CBusValue c{0b0101, 0b0010, 0b1000};  // Z 1 X 1
    const struct {
        int kind;
        std::uint64_t y;
    } cases[] = {
        {LIB_WIDE_AND, 0b1001},  // all open is 1; a 0 beats an undefined
        {LIB_WIDE_OR, 0b0111},   // undefined and open count as not 1
        {LIB_WIDE_XOR, 0b0111},  // bit 0 has three ones: odd, so 1
        {LIB_WIDE_NAND, 0b0110}, {LIB_WIDE_NOR, 0b1000}, {LIB_WIDE_XNOR, 0b1000},
    };
    for (const auto& t : cases) {
        CLibrarySettings settings;
        settings.inputs = 3;
        settings.width = 4;
        CFakeLibraryIo io(*FindLibraryKind(t.kind), settings);
        io.SetBus(0, a);
        io.SetBus(1, b);
        io.SetBus(2, c);
        io.Step();
        EXPECT_EQ(io.Output(0), BusOfBits(t.y, 4)) << FindLibraryKind(t.kind)->typeName;
    }
}

}  // namespace
