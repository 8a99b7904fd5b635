/*
 * Keeps a bounded history of value changes per row and answers what a row's value was at a time or
 * over a range. Sample appends a change only where a value differs from the row's last one, and
 * notes the row in m_order, which is shared by all rows. Once m_order exceeds the capacity,
 * DropOldest folds the oldest change into its row's base value and moves m_nCompleteFrom forward
 * for every row. Bus rows follow the same path but store consecutive ids as values, with the bits
 * in a parallel deque that must stay in step with the changes.
 */
#include "timeline/waverecording.h"

#include <algorithm>

namespace {

// Value ids of a bus row run round within the non-negative ints, clear of WAVE_VALUE_LOST;
// far more than a recording ever keeps at once.
constexpr int kIdMask = 0x3FFFFFFF;

// The mask wraps 0x3FFFFFFF round to 0, so an id never turns negative.
int NextId(int id) {
    return (id + 1) & kIdMask;
}

}  // namespace

CWaveRecording::CWaveRecording(std::size_t capacity)
    : m_nCapacity(std::max<std::size_t>(capacity, 1)) {}

void CWaveRecording::Clear() {
    m_rows.clear();
    m_order.clear();
    m_nStartTime = m_nEndTime = m_nCompleteFrom = 0;
    m_bLost = false;
    m_bEmpty = true;
}

void CWaveRecording::SetCapacity(std::size_t capacity) {
    m_nCapacity = std::max<std::size_t>(capacity, 1);
    while (m_order.size() > m_nCapacity) {
        DropOldest();
    }
}

std::size_t CWaveRecording::AddRow(int time, int value) {
    // Only the first row after construction or Clear sets the start time; later rows can just
    // extend the end.
    if (m_bEmpty) {
        m_nStartTime = m_nEndTime = m_nCompleteFrom = time;
        m_bEmpty = false;
    }
    m_nEndTime = std::max(m_nEndTime, time);
    Row row;
    row.startTime = time;
    row.baseValue = row.lastValue = value;
    m_rows.push_back(std::move(row));
    return m_rows.size() - 1;
}

std::size_t CWaveRecording::AddRow(const std::vector<Change>& history) {
    // Needs at least one entry, which becomes the base value and not a stored change.
    const std::size_t index = AddRow(history.front().time, history.front().value);
    for (std::size_t i = 1; i < history.size(); ++i) {
        Row& row = m_rows[index];
        const Change& change = history[i];
        if (change.value == row.lastValue || change.time < row.startTime) {
            continue;
        }
        m_nEndTime = std::max(m_nEndTime, change.time);
        row.lastValue = change.value;
        // Several values at one time collapse into the last. The history (5,0), (8,1), (8,0),
        // (12,1) gives base 0 at 5 and the changes (8,0) and (12,1); the first of these changes
        // nothing, and ChangesBetween leaves it out.
        if (!row.changes.empty() && row.changes.back().time == change.time) {
            row.changes.back().value = change.value;
        } else if (row.changes.empty() && row.startTime == change.time) {
            row.baseValue = change.value;
        } else {
            row.changes.push_back(change);
            m_order.push_back(static_cast<std::uint32_t>(index));
            if (m_order.size() > m_nCapacity) {
                DropOldest();
            }
        }
    }
    return index;
}

std::size_t CWaveRecording::AddBusRow(int time, const CBusValue& value) {
    const std::size_t index = AddRow(time, 0);
    // The reference is taken after AddRow, whose push_back may move all rows in memory.
    Row& row = m_rows[index];
    row.bus = true;
    row.baseBus = row.lastBus = value;
    return index;
}

CBusValue CWaveRecording::BusOf(std::size_t row, int id) const {
    const Row& r = m_rows[row];
    if (id == r.baseValue || id < 0) {
        return r.baseBus;
    }
    // Ids count up from the base, so the distance is the index: with base 7, id 8 is entry 0 and
    // id 10 entry 2. The mask keeps this right across the wrap. An id whose change has since been
    // dropped falls outside the deque and yields the latest bits, so ids should be resolved before
    // more is sampled.
    const auto index = static_cast<std::size_t>((id - r.baseValue - 1) & kIdMask);
    return index < r.buses.size() ? r.buses[index] : r.lastBus;
}

void CWaveRecording::RemoveRow(std::size_t row) {
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    std::deque<std::uint32_t> order;
    // Entries of the removed row go and higher row numbers move down by one: removing row 1 turns
    // 0, 1, 2, 1, 3 into 0, 1, 2. Otherwise DropOldest would pick the wrong row.
    for (const std::uint32_t r : m_order) {
        if (r != row) {
            order.push_back(r > row ? r - 1 : r);
        }
    }
    m_order.swap(order);
}

void CWaveRecording::Sample(int time, const std::vector<int>& values) {
    // Without buses the bus rows are skipped and keep their last value.
    Sample(time, values, {});
}

void CWaveRecording::Sample(int time, const std::vector<int>& values,
                            const std::vector<CBusValue>& buses) {
    m_nEndTime = std::max(m_nEndTime, time);
    // Rows beyond the end of `values` are left as they were, and surplus values are ignored.
    const std::size_t count = std::min(values.size(), m_rows.size());
    for (std::size_t r = 0; r < count; ++r) {
        Row& row = m_rows[r];
        if (row.bus) {
            if (r < buses.size()) {
                SampleBus(r, time, buses[r]);
            }
            continue;
        }
        if (values[r] == row.lastValue) {
            continue;
        }
        row.lastValue = values[r];
        if (!row.changes.empty() && row.changes.back().time == time) {
            row.changes.back().value = values[r];
            continue;
        }
        // A row that has just begun takes the new value as its base, so no change is stored at its
        // own start time.
        if (row.changes.empty() && row.startTime == time) {
            row.baseValue = values[r];
            continue;
        }
        row.changes.push_back({time, values[r]});
        m_order.push_back(static_cast<std::uint32_t>(r));
        if (m_order.size() > m_nCapacity) {
            DropOldest();
        }
    }
}

void CWaveRecording::SampleBus(std::size_t r, int time, const CBusValue& value) {
    Row& row = m_rows[r];
    if (value == row.lastBus) {
        return;
    }
    row.lastBus = value;
    if (!row.changes.empty() && row.changes.back().time == time) {
        // The id stays the same and only its bits are replaced.
        row.buses.back() = value;
        return;
    }
    if (row.changes.empty() && row.startTime == time) {
        row.baseBus = value;
        return;
    }
    // The bits go in before Append, because Append may call DropOldest, which takes the front of
    // both deques and could need this very entry.
    row.buses.push_back(value);
    Append(r, {time, NextId(row.changes.empty() ? row.baseValue : row.changes.back().value)});
}

void CWaveRecording::Append(std::size_t r, const Change& change) {
    m_rows[r].changes.push_back(change);
    m_order.push_back(static_cast<std::uint32_t>(r));
    if (m_order.size() > m_nCapacity) {
        DropOldest();
    }
}

// The front of m_order names the row, and that row's first change is the one meant, as both are
// filled in the same order. With capacity 2 and changes at 3, 5 and 9, the third drops the one at
// 3: its value becomes the base, and every row is now known only from 3 on.
void CWaveRecording::DropOldest() {
    Row& row = m_rows[m_order.front()];
    m_order.pop_front();
    const Change oldest = row.changes.front();
    row.changes.pop_front();
    if (row.bus) {
        row.baseBus = row.buses.front();
        row.buses.pop_front();
    }
    row.baseValue = oldest.value;
    m_nCompleteFrom = std::max(m_nCompleteFrom, oldest.time);
    m_bLost = true;
}

int CWaveRecording::KnownFrom(const Row& row) const {
    return std::max(row.startTime, m_nCompleteFrom);
}

int CWaveRecording::ValueAt(std::size_t row, int time) const {
    const Row& r = m_rows[row];
    if (time < KnownFrom(r)) {
        return WAVE_VALUE_LOST;
    }
    // Finds the first change after `time`; the one before it holds. With changes at 3 and 9, time
    // 5 gives the value set at 3, time 9 that set at 9, and an earlier time the base value. The
    // search relies on rising times.
    const auto after = std::upper_bound(r.changes.begin(), r.changes.end(), time,
                                        [](int t, const Change& c) { return t < c.time; });
    return after == r.changes.begin() ? r.baseValue : std::prev(after)->value;
}

std::vector<CWaveRecording::Change> CWaveRecording::ChangesBetween(std::size_t row, int from,
                                                                   int to) const {
    const Row& r = m_rows[row];
    std::vector<Change> result{{from, ValueAt(row, from)}};
    const int known = KnownFrom(r);
    // A row known from 5, asked for 0 to 20, starts with a lost entry at 0 and then its value at
    // 5. If it becomes known only after `to`, the lost entry is all there is.
    if (from < known && known <= to) {
        result.push_back({known, ValueAt(row, known)});
    }
    // Changes up to this time are already covered by the entries from ValueAt, so the search
    // starts strictly after it.
    const int after = std::max(from, known);
    auto it = std::upper_bound(r.changes.begin(), r.changes.end(), after,
                               [](int t, const Change& c) { return t < c.time; });
    for (; it != r.changes.end() && it->time <= to; ++it) {
        // A value set back within one time unit leaves nothing to draw.
        const int previous = result.back().value;
        // Successive bus ids differ even when their bits are equal, so the bits are compared. A
        // lost value is kept out of this, since BusOf would answer a negative id with the base
        // bits.
        const bool differs = r.bus && previous != WAVE_VALUE_LOST
                                 ? !(BusOf(row, it->value) == BusOf(row, previous))
                                 : it->value != previous;
        if (differs) {
            result.push_back(*it);
        }
    }
    return result;
}
