/*
 * Keeps probes, row names and recording in step, so that one row index addresses all three; Add,
 * Remove and Clear change them together. Sample reads the probes' present values and hands them to
 * the recording, while Restart keeps the rows but begins their recording anew. A bit bus is
 * recorded under an id that BusAt and ValueText resolve through the recording, whereas other rows
 * hold their value directly. The VCD export replays the recording from its start time to its end
 * time.
 */
#include "timeline/wavetimeline.h"

#include <algorithm>
#include <sstream>

#include "fileformat/replacingfile.h"
#include "sim/bustext.h"
#include "sim/level.h"
#include "timeline/vcdwriter.h"

CWaveTimeline::CWaveTimeline(std::size_t capacity) : m_recording(capacity) {}

bool CWaveTimeline::Add(CComponent* component, int time) {
    // The 0 only stands in where no probe may be built; the other overload then refuses the
    // component.
    return Add(component,
               {{time, CWaveProbe::CanProbe(component) ? CWaveProbe(component).Value() : 0}});
}

bool CWaveTimeline::Add(CComponent* component, const std::vector<CWaveRecording::Change>& history) {
    if (history.empty() || !CWaveProbe::CanProbe(component) || Contains(component)) {
        return false;
    }
    const CWaveProbe probe(component);
    // One more than the rows of the same kind already present: with two of them, the new row gets
    // number 3.
    int number = 1;
    for (const CWaveProbe& other : m_probes) {
        number += other.KindName() == probe.KindName() ? 1 : 0;
    }
    m_probes.push_back(probe);
    m_names.push_back(probe.DefaultName(number));
    // A past is known only as levels; a bus row begins with its bits as they are now.
    if (probe.IsBitBus()) {
        m_recording.AddBusRow(history.front().time, probe.Bus());
    } else {
        m_recording.AddRow(history);
    }
    return true;
}

bool CWaveTimeline::Remove(const CComponent* component) {
    for (std::size_t row = 0; row < m_probes.size(); ++row) {
        if (m_probes[row].GetComponent() == component) {
            // The same index leaves all three containers, or later rows would show another row's
            // name and values. One match is enough, as Add refuses a component that is already
            // contained.
            m_probes.erase(m_probes.begin() + static_cast<std::ptrdiff_t>(row));
            m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(row));
            m_recording.RemoveRow(row);
            return true;
        }
    }
    return false;
}

bool CWaveTimeline::Contains(const CComponent* component) const {
    return std::any_of(m_probes.begin(), m_probes.end(), [component](const CWaveProbe& probe) {
        return probe.GetComponent() == component;
    });
}

void CWaveTimeline::Clear() {
    m_probes.clear();
    m_names.clear();
    m_recording.Clear();
}

void CWaveTimeline::Restart(int time) {
    // Clearing drops the recording's rows as well, so they are added again in probe order to keep
    // the indexes matching.
    m_recording.Clear();
    for (const CWaveProbe& probe : m_probes) {
        if (probe.IsBitBus()) {
            m_recording.AddBusRow(time, probe.Bus());
        } else {
            m_recording.AddRow(time, probe.Value());
        }
    }
}

void CWaveTimeline::Sample(int time) {
    // Both vectors are members, so their memory is reused from sample to sample. A bus row's bits
    // go into m_buses and its slot in m_values is not written here; without a bit bus m_buses is
    // not touched.
    m_values.resize(m_probes.size());
    bool buses = false;
    for (std::size_t row = 0; row < m_probes.size(); ++row) {
        if (m_probes[row].IsBitBus()) {
            m_buses.resize(m_probes.size());
            m_buses[row] = m_probes[row].Bus();
            buses = true;
        } else {
            m_values[row] = m_probes[row].Value();
        }
    }
    if (buses) {
        m_recording.Sample(time, m_values, m_buses);
    } else {
        m_recording.Sample(time, m_values);
    }
}

CBusValue CWaveTimeline::BusAt(std::size_t row, int value) const {
    // Expects a recorded value: callers sort out WAVE_VALUE_LOST first, as WriteVcd does.
    return m_probes[row].IsBitBus()
               ? m_recording.BusOf(row, value)
               : BusOfBits(static_cast<std::uint64_t>(value), m_probes[row].GetWidth());
}

std::string CWaveTimeline::ValueText(std::size_t row, int value) const {
    // Tested before any decoding, since the marker is neither a bus id nor a level.
    if (value == WAVE_VALUE_LOST) {
        return {};
    }
    if (m_probes[row].IsBitBus()) {
        return BusHex(m_recording.BusOf(row, value), m_probes[row].GetWidth());
    }
    if (m_probes[row].IsBus()) {
        return m_probes[row].BusText(value);
    }
    switch (value) {
        case LEVEL_LOW:
            return "0";
        case LEVEL_HIGH:
            return "1";
        case LEVEL_UNDEFINED:
            return "x";
        default:
            return "z";
    }
}

bool CWaveTimeline::SaveVcd(const std::filesystem::path& path) const {
    // The whole dump is built in memory first, so the file is replaced in one call with finished
    // text.
    std::ostringstream text;
    WriteVcd(text);
    return ReplaceFileContents(path, text.str());
}

void CWaveTimeline::WriteVcd(std::ostream& out) const {
    CVcdWriter vcd(out);
    if (m_recording.HasLostChanges()) {
        vcd.Comment(LostChangesText());
    }
    vcd.BeginScope("Zeitdiagramm");
    for (std::size_t row = 0; row < m_probes.size(); ++row) {
        vcd.Declare(CVcdWriter::Identifier(m_names[row]), m_probes[row].GetWidth());
    }
    vcd.EndScope();
    const int from = m_recording.GetStartTime();
    const int to = m_recording.GetEndTime();
    // The start time is always included, so the dump opens with a value for each row. With a start
    // of 0 and rows changing at 5, 9 and at 5, 7, the sorted times without duplicates are 0, 5, 7,
    // 9.
    std::vector<int> times{from};
    for (std::size_t row = 0; row < m_probes.size(); ++row) {
        for (const CWaveRecording::Change& change : m_recording.ChangesBetween(row, from, to)) {
            times.push_back(change.time);
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<int> values(m_probes.size());
    std::vector<CBusValue> buses(m_probes.size());
    for (const int time : times) {
        for (std::size_t row = 0; row < m_probes.size(); ++row) {
            values[row] = m_recording.ValueAt(row, time);
            // A lost value has no bits to resolve; buses keeps its previous entry and the marker
            // in values tells the writer.
            if (values[row] != WAVE_VALUE_LOST) {
                buses[row] = BusAt(row, values[row]);
            }
        }
        vcd.Write(time, values, buses);
    }
}

std::string CWaveTimeline::LostChangesText() const {
    return "Vollständig erst ab Zeit " + std::to_string(m_recording.GetCompleteFrom()) +
           ": aufbewahrt werden höchstens " + std::to_string(m_recording.GetCapacity()) +
           " Änderungen, ältere gingen verloren.";
}
