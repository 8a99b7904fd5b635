// Bus rows of the timing diagram: every sampled bus value, its undefined and open bits too,
// comes back where the recording is complete, beside one-bit rows and through dropped changes;
// the diagram writes them in hex and a Value Change Dump as vectors of their bits.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "model/outputport.h"
#include "sim/bustext.h"
#include "timeline/wavetimeline.h"

namespace {

// Gives a value in which no bit is both open and undefined, and whose data bits are 0 wherever
// either applies, so that equal buses also compare equal. About one value in four gets open bits
// and one in four undefined bits; joining two random numbers with & marks roughly a quarter of the
// positions.
CBusValue RandomBus(std::mt19937_64& random, int width) {
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t open = random() % 4 == 0 ? random() & random() & mask : 0;
    const std::uint64_t undefined = random() % 4 == 0 ? random() & random() & mask & ~open : 0;
    return {random() & mask & ~(open | undefined), undefined, open};
}

// The parameter is the number of changes the recording may keep.
class BusRecordingRandom : public ::testing::TestWithParam<std::size_t> {};

// Rows: a one-bit row, an 8-bit and a 64-bit bus; some samples repeat a value, set one back
// within a time unit, or fall on the row's start.
TEST_P(BusRecordingRandom, GivesBackEverySampledBusWhereComplete) {
    const std::size_t capacity = GetParam();
    // The fixed seed makes a failing sequence repeat on the next run.
    std::mt19937_64 random(11);
    CWaveRecording recording(capacity);
    const int widths[] = {8, 64};
    // The vectors are indexed by row: entry 0 of the buses and entries 1 and 2 of the levels are
    // only placeholders, since row 0 has one bit and the others are buses.
    std::vector<CBusValue> buses(3);
    std::vector<int> levels(3, 0);
    std::vector<std::map<int, CBusValue>> oracle(3);
    std::map<int, int> levelOracle;
    recording.AddRow(0, 0);
    levelOracle[0] = 0;
    for (int r = 1; r < 3; ++r) {
        buses[r] = RandomBus(random, widths[r - 1]);
        recording.AddBusRow(0, buses[r]);
        oracle[r][0] = buses[r];
    }
    int time = 0;
    for (int step = 0; step < 300; ++step) {
        // A step of 0 samples the same time again. The map entry is then overwritten, so the last
        // sample of a time unit is the one that counts.
        time += static_cast<int>(random() % 3);
        for (int r = 1; r < 3; ++r) {
            const std::uint64_t pick = random() % 4;
            if (pick == 0) {
                buses[r] = RandomBus(random, widths[r - 1]);
            } else if (pick == 1 && oracle[r].size() > 1) {
                // Takes the value of the entry before the newest one. If the newest belongs to the
                // current time, this undoes the change within its own time unit, and no change may
                // remain.
                buses[r] = std::prev(oracle[r].end(), 2)->second;
            }
            oracle[r][time] = buses[r];
        }
        levels[0] = static_cast<int>(random() % 4);
        levelOracle[time] = levels[0];
        recording.Sample(time, levels, buses);
    }
    EXPECT_LE(recording.GetChangeCount(), capacity);
    for (int t = 0; t <= time; ++t) {
        const bool known = t >= recording.GetCompleteFrom();
        // The expected level is that of the last entry at or before t. The entry at time 0 makes
        // sure there is one to step back to.
        ASSERT_EQ(recording.ValueAt(0, t),
                  known ? std::prev(levelOracle.upper_bound(t))->second : WAVE_VALUE_LOST);
        for (std::size_t r = 1; r < 3; ++r) {
            // For a bus row ValueAt gives an id, which BusOf turns into the bus value. The lost
            // marker has no bus behind it and must not be looked up.
            const int id = recording.ValueAt(r, t);
            ASSERT_EQ(id == WAVE_VALUE_LOST, !known) << t;
            if (known) {
                ASSERT_EQ(recording.BusOf(r, id), std::prev(oracle[r].upper_bound(t))->second)
                    << "row " << r << " time " << t;
            }
        }
    }
    // Segments hold one value each, and neighbours differ.
    for (std::size_t r = 1; r < 3; ++r) {
        const auto changes = recording.ChangesBetween(r, 0, time);
        for (std::size_t i = 1; i < changes.size(); ++i) {
            // A segment whose value was lost has nothing to compare with its successor.
            if (changes[i - 1].value != WAVE_VALUE_LOST) {
                EXPECT_FALSE(recording.BusOf(r, changes[i].value) ==
                             recording.BusOf(r, changes[i - 1].value))
                    << "row " << r << " time " << changes[i].time;
            }
        }
    }
}

// 300 steps on three rows make at most 900 changes after the start, so the first capacity drops
// nothing. With 40 the older part is lost, and 1 is the extreme case.
INSTANTIATE_TEST_SUITE_P(Capacities, BusRecordingRandom,
                         ::testing::Values(std::size_t{1'000'000}, std::size_t{40},
                                           std::size_t{1}));

// A one-device circuit whose first output serves as the bus. The tests write the value straight
// through the output's m_pBus, without a simulation.
struct CBusRow {
    CComplexComponent root{nullptr, CComponentFrame(), "Schaltung"};
    CIoDevice* row = nullptr;
    COutputPort* out = nullptr;

    explicit CBusRow(int width) {
        row = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_SWITCH);
        row->SetName("Daten");
        root.AddChild(row);
        out = row->m_outputs[0];
        out->SetWidth(width);
    }
};

TEST(BusTimeline, WritesBusRowsInHexAndAsVectorsOfTheirBits) {
    CBusRow fixture(8);
    CWaveTimeline timeline;
    *fixture.out->m_pBus = BusOfBits(0xA5, 8);
    // Add records the value the bus has at that moment as the row's start, so the bus must be set
    // before it.
    ASSERT_TRUE(timeline.Add(fixture.row, 0));
    ASSERT_TRUE(timeline.GetProbe(0).IsBitBus());
    EXPECT_EQ(timeline.GetProbe(0).GetWidth(), 8);
    // 0x0C is 00001100; with bit 0 undefined and bit 7 open it reads z000110x. In hex a single
    // such bit marks its whole digit, which gives ZX.
    CBusValue mixed = BusOfBits(0x0C, 8);
    SetBitLevel(mixed, 0, LEVEL_UNDEFINED);
    SetBitLevel(mixed, 7, LEVEL_OPEN);
    *fixture.out->m_pBus = mixed;
    timeline.Sample(4);
    *fixture.out->m_pBus = BusOfBits(0x03, 8);
    timeline.Sample(9);
    const CWaveRecording& recording = timeline.GetRecording();
    EXPECT_EQ(timeline.ValueText(0, recording.ValueAt(0, 0)), "0xA5");
    // Time 5 lies between the samples at 4 and 9 and still shows the value of 4.
    EXPECT_EQ(timeline.ValueText(0, recording.ValueAt(0, 5)), "0xZX");
    EXPECT_EQ(timeline.ValueText(0, recording.ValueAt(0, 9)), "0x03");
    std::ostringstream out;
    timeline.WriteVcd(out);
    EXPECT_NE(out.str().find("$var wire 8 ! Daten $end"), std::string::npos) << out.str();
    // Leading zeros are left out, so 00000011 is written as b11.
    EXPECT_NE(out.str().find("#0\n$dumpvars\nb10100101 !\n$end\n#4\nbz000110x !\n#9\nb11 !\n"),
              std::string::npos)
        << out.str();
}

TEST(BusTimeline, AVcdKeepsEveryBitWhereLeadingZerosWouldHideAnUnknownOne) {
    const struct {
        CBusValue value;
        int width;
        std::string bits;
    } cases[] = {
        {BusOfBits(0, 4), 4, "0000"},
        {{0, 0b0100, 0}, 4, "0x00"},
        {{0b0001, 0, 0b0010}, 4, "00z1"},
        {BusOfLevel(LEVEL_OPEN, 64), 64, std::string(64, 'z')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BusBits(c.value, c.width), c.bits);
    }
    CBusRow fixture(4);
    CWaveTimeline timeline;
    *fixture.out->m_pBus = {0, 0b0100, 0};
    timeline.Add(fixture.row, 0);
    std::ostringstream out;
    timeline.WriteVcd(out);
    // A reader of the dump fills a short vector on the left with x if it starts with x. Without
    // its leading zero, 0x00 would become x00 and be read as xx00.
    EXPECT_NE(out.str().find("b0x00 !\n"), std::string::npos) << out.str();
}

TEST(BusTimeline, HexDigitsSayWhichNibblesAreUnknown) {
    // The number of digits is the width divided by four, rounded up: five bits take two digits,
    // two bits take one.
    EXPECT_EQ(BusHex(BusOfBits(0x1F, 5), 5), "0x1F");
    EXPECT_EQ(BusHex(BusOfBits(0xFFFFFFFFFFFFFFFFu, 64), 64), "0xFFFFFFFFFFFFFFFF");
    // The three numbers are the data, undefined and open bits. Bit 8 is open and makes the top
    // digit Z, bit 4 is set and gives 1, bit 0 is undefined and gives X.
    EXPECT_EQ(BusHex({0x10, 0x01, 0x100}, 12), "0xZ1X");
    EXPECT_EQ(BusHex(BusOfLevel(LEVEL_UNDEFINED, 2), 2), "0xX");
}

}  // namespace
