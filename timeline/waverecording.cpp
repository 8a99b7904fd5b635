#include "timeline/waverecording.h"

#include <algorithm>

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
    if (m_bEmpty) {
        m_nStartTime = m_nEndTime = m_nCompleteFrom = time;
        m_bEmpty = false;
    }
    m_nEndTime = std::max(m_nEndTime, time);
    m_rows.push_back(Row{time, value, value, {}});
    return m_rows.size() - 1;
}

std::size_t CWaveRecording::AddRow(const std::vector<Change>& history) {
    const std::size_t index = AddRow(history.front().time, history.front().value);
    for (std::size_t i = 1; i < history.size(); ++i) {
        Row& row = m_rows[index];
        const Change& change = history[i];
        if (change.value == row.lastValue || change.time < row.startTime) {
            continue;
        }
        m_nEndTime = std::max(m_nEndTime, change.time);
        row.lastValue = change.value;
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

void CWaveRecording::RemoveRow(std::size_t row) {
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    std::deque<std::uint32_t> order;
    for (const std::uint32_t r : m_order) {
        if (r != row) {
            order.push_back(r > row ? r - 1 : r);
        }
    }
    m_order.swap(order);
}

void CWaveRecording::Sample(int time, const std::vector<int>& values) {
    m_nEndTime = std::max(m_nEndTime, time);
    const std::size_t count = std::min(values.size(), m_rows.size());
    for (std::size_t r = 0; r < count; ++r) {
        Row& row = m_rows[r];
        if (values[r] == row.lastValue) {
            continue;
        }
        row.lastValue = values[r];
        if (!row.changes.empty() && row.changes.back().time == time) {
            row.changes.back().value = values[r];
            continue;
        }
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

void CWaveRecording::DropOldest() {
    Row& row = m_rows[m_order.front()];
    m_order.pop_front();
    const Change oldest = row.changes.front();
    row.changes.pop_front();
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
    const auto after = std::upper_bound(r.changes.begin(), r.changes.end(), time,
                                        [](int t, const Change& c) { return t < c.time; });
    return after == r.changes.begin() ? r.baseValue : std::prev(after)->value;
}

std::vector<CWaveRecording::Change> CWaveRecording::ChangesBetween(std::size_t row, int from,
                                                                   int to) const {
    const Row& r = m_rows[row];
    std::vector<Change> result{{from, ValueAt(row, from)}};
    const int known = KnownFrom(r);
    if (from < known && known <= to) {
        result.push_back({known, ValueAt(row, known)});
    }
    const int after = std::max(from, known);
    auto it = std::upper_bound(r.changes.begin(), r.changes.end(), after,
                               [](int t, const Change& c) { return t < c.time; });
    for (; it != r.changes.end() && it->time <= to; ++it) {
        // A value set back within one time unit leaves nothing to draw.
        if (it->value != result.back().value) {
            result.push_back(*it);
        }
    }
    return result;
}
