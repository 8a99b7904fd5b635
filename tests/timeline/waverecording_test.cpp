// The timing diagram's recording gives back exactly the values sampled, and where its bounded
// memory has dropped changes it says so instead of showing wrong values.
#include "timeline/waverecording.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Every value each row had, by time: what a recording without bounds would know.
struct COracle {
    std::vector<int> rowStart;
    std::vector<std::map<int, int>> values;

    int At(std::size_t row, int time) const {
        auto it = values[row].upper_bound(time);
        return std::prev(it)->second;
    }
};

struct CScenario {
    std::size_t capacity;
    int rows;
    int lateRowAt;  // a row added while recording; -1 for none
};

class WaveRecordingRandom : public ::testing::TestWithParam<CScenario> {};

TEST_P(WaveRecordingRandom, GivesBackEverySampledValueWhereComplete) {
    const CScenario scenario = GetParam();
    std::mt19937 random(7);
    CWaveRecording recording(scenario.capacity);
    COracle oracle;
    std::vector<int> current;
    const auto addRow = [&](int time) {
        const int value = static_cast<int>(random() % 4);
        recording.AddRow(time, value);
        current.push_back(value);
        oracle.rowStart.push_back(time);
        oracle.values.push_back({{time, value}});
    };
    for (int r = 0; r < scenario.rows; ++r) {
        addRow(10);
    }
    int time = 10;
    for (int step = 0; step < 400; ++step) {
        // Several samples may fall on one time, as when nothing is pending.
        time += static_cast<int>(random() % 3);
        if (time == scenario.lateRowAt) {
            addRow(time);
        }
        for (std::size_t r = 0; r < current.size(); ++r) {
            if (random() % 3 == 0) {
                current[r] = static_cast<int>(random() % 4);
            }
            oracle.values[r][time] = current[r];
        }
        recording.Sample(time, current);
    }
    EXPECT_LE(recording.GetChangeCount(), scenario.capacity);
    EXPECT_EQ(recording.HasLostChanges(), recording.GetCompleteFrom() > 10);
    for (std::size_t r = 0; r < current.size(); ++r) {
        const int known = std::max(recording.GetCompleteFrom(), oracle.rowStart[r]);
        for (int t = 0; t <= time + 2; ++t) {
            const int expected = t < known ? WAVE_VALUE_LOST : oracle.At(r, t);
            ASSERT_EQ(recording.ValueAt(r, t), expected) << "row " << r << " time " << t;
        }
        // The drawn segments agree with the values at every time they cover.
        const auto changes = recording.ChangesBetween(r, 0, time);
        ASSERT_EQ(changes.front().time, 0);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const int end = i + 1 < changes.size() ? changes[i + 1].time : time + 1;
            for (int t = changes[i].time; t < end; ++t) {
                ASSERT_EQ(changes[i].value, recording.ValueAt(r, t))
                    << "row " << r << " time " << t;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Capacities, WaveRecordingRandom,
                         ::testing::Values(CScenario{1'000'000, 4, -1}, CScenario{50, 4, -1},
                                           CScenario{1, 3, -1}, CScenario{60, 3, 200}));

TEST(WaveRecording, RemovingARowKeepsTheOthersAndTheirDropOrder) {
    CWaveRecording recording(6);
    for (int r = 0; r < 3; ++r) {
        recording.AddRow(0, 0);
    }
    recording.Sample(1, {1, 1, 1});
    recording.Sample(2, {0, 0, 0});
    recording.RemoveRow(1);
    ASSERT_EQ(recording.GetRowCount(), 2u);
    EXPECT_EQ(recording.GetChangeCount(), 4u);
    recording.Sample(3, {1, 1});
    EXPECT_FALSE(recording.HasLostChanges()) << "the removed row's changes freed their room";
    recording.Sample(4, {0, 0});
    EXPECT_TRUE(recording.HasLostChanges());
    EXPECT_EQ(recording.GetCompleteFrom(), 1);
    EXPECT_EQ(recording.ValueAt(0, 0), WAVE_VALUE_LOST);
    EXPECT_EQ(recording.ValueAt(1, 1), 1);
    EXPECT_EQ(recording.ValueAt(1, 2), 0);
    EXPECT_EQ(recording.ValueAt(1, 3), 1);
    EXPECT_EQ(recording.ValueAt(0, 4), 0);
}

TEST(WaveRecording, ShrinkingTheCapacityDropsTheOldestChanges) {
    CWaveRecording recording;
    recording.AddRow(0, 0);
    for (int t = 1; t <= 10; ++t) {
        recording.Sample(t, {t % 2});
    }
    recording.SetCapacity(3);
    EXPECT_EQ(recording.GetChangeCount(), 3u);
    EXPECT_EQ(recording.GetCompleteFrom(), 7);
    EXPECT_EQ(recording.ValueAt(0, 6), WAVE_VALUE_LOST);
    EXPECT_EQ(recording.ValueAt(0, 7), 1);
    EXPECT_EQ(recording.ValueAt(0, 10), 0);
}

}  // namespace

TEST(WaveRecording, ARowAddedWithItsPastReadsAsIfRecordedAndSamplesOnFromThere) {
    CWaveRecording recording(4);
    recording.AddRow(0, 0);
    recording.Sample(50, {1});
    // Repeated values and a second change at one time collapse as sampling would.
    const std::size_t row = recording.AddRow({{20, 1}, {30, 0}, {30, 1}, {40, 1}, {45, 0}});
    EXPECT_EQ(recording.ValueAt(row, 19), WAVE_VALUE_LOST);
    EXPECT_EQ(recording.ValueAt(row, 25), 1);
    EXPECT_EQ(recording.ValueAt(row, 30), 1);
    EXPECT_EQ(recording.ValueAt(row, 44), 1);
    EXPECT_EQ(recording.ValueAt(row, 45), 0);
    EXPECT_EQ(recording.GetChangeCount(), 3u);
    EXPECT_FALSE(recording.HasLostChanges());
    // Sampling goes on from the past's last value; the capacity counts the past too.
    recording.Sample(60, {0, 1});
    EXPECT_EQ(recording.ValueAt(row, 59), 0);
    EXPECT_EQ(recording.ValueAt(row, 60), 1);
    EXPECT_EQ(recording.GetChangeCount(), 4u);
    EXPECT_TRUE(recording.HasLostChanges());
}
