#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/busvalue.h"

// A value no longer (or not yet) recorded.
constexpr int WAVE_VALUE_LOST = -1;

// The recent history of the timing diagram's rows: per row the times at which its value
// changed. Memory is bounded by a capacity of changes over all rows; when it is full the
// oldest change anywhere goes, and from then on the recording is complete only from that
// change's time on (before it, values are lost and shown as such).
class CWaveRecording {
public:
    static constexpr std::size_t kDefaultCapacity = 1'000'000;
    // What one kept change costs at most: its time and value, and its row in the order.
    static constexpr std::size_t kBytesPerChange = 16;

    struct Change {
        int time;
        int value;
    };

    explicit CWaveRecording(std::size_t capacity = kDefaultCapacity);

    // Forgets every change and row.
    void Clear();
    // Keeps at most `capacity` changes (at least one); drops the oldest beyond it.
    void SetCapacity(std::size_t capacity);
    std::size_t GetCapacity() const { return m_nCapacity; }

    // A new row whose recording begins at `time` with `value`; returns its index.
    std::size_t AddRow(int time, int value);
    // A new row with a past: it begins at the first change's time and value and goes on with
    // the others (in time order), as if it had been recorded.
    std::size_t AddRow(const std::vector<Change>& history);
    // A new row of a bus, beginning at `time` with `value`. Its changes carry value ids
    // (never WAVE_VALUE_LOST) where other rows carry values: BusOf gives the bits of an id.
    std::size_t AddBusRow(int time, const CBusValue& value);
    bool IsBusRow(std::size_t row) const { return m_rows[row].bus; }
    // The bits of a value id that ValueAt or ChangesBetween gave for a bus row.
    CBusValue BusOf(std::size_t row, int id) const;
    void RemoveRow(std::size_t row);
    std::size_t GetRowCount() const { return m_rows.size(); }

    // The rows' values at `time` (not before the last sample); a row's change at the time of
    // its last change replaces that change.
    void Sample(int time, const std::vector<int>& values);
    // The same where bus rows take their value from `buses` (one entry per row; the other
    // rows' entries are not read).
    void Sample(int time, const std::vector<int>& values, const std::vector<CBusValue>& buses);

    // WAVE_VALUE_LOST before the row's recording began or before GetCompleteFrom().
    int ValueAt(std::size_t row, int time) const;
    // The row's value at `from` followed by its changes up to and including `to`; the first
    // entry's time is `from` (its value WAVE_VALUE_LOST where not recorded), and a row whose
    // recording begins or becomes complete inside the range gets an entry at that time.
    std::vector<Change> ChangesBetween(std::size_t row, int from, int to) const;

    // The time of the first sample (or row), and of the last.
    int GetStartTime() const { return m_nStartTime; }
    int GetEndTime() const { return m_nEndTime; }
    // The earliest time from which every row is known (start time until changes were lost).
    int GetCompleteFrom() const { return m_nCompleteFrom; }
    bool HasLostChanges() const { return m_bLost; }
    std::size_t GetChangeCount() const { return m_order.size(); }
    bool IsEmpty() const { return m_bEmpty; }

private:
    struct Row {
        int startTime = 0;
        // The value at max(startTime, m_nCompleteFrom): the row's last dropped change.
        int baseValue = 0;
        int lastValue = 0;
        std::deque<Change> changes;
        // A bus row: its changes' values are consecutive ids after baseValue's, and `buses`
        // holds their bits, change by change.
        bool bus = false;
        CBusValue baseBus;
        CBusValue lastBus;
        std::deque<CBusValue> buses;
    };

    void DropOldest();
    // The bus row's next value is `value` at `time`.
    void SampleBus(std::size_t r, int time, const CBusValue& value);
    void Append(std::size_t r, const Change& change);
    int KnownFrom(const Row& row) const;

    std::size_t m_nCapacity;
    std::vector<Row> m_rows;
    // The row of every kept change, oldest first: the order in which changes are dropped.
    std::deque<std::uint32_t> m_order;
    int m_nStartTime = 0;
    int m_nEndTime = 0;
    int m_nCompleteFrom = 0;
    bool m_bLost = false;
    bool m_bEmpty = true;
};
