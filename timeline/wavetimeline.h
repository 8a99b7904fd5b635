#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "timeline/waveprobe.h"
#include "timeline/waverecording.h"

class CComponent;

// The rows of the timing diagram with their recording: which components are probed, what
// each row is called, and how their values went.
class CWaveTimeline {
public:
    explicit CWaveTimeline(std::size_t capacity = CWaveRecording::kDefaultCapacity);

    // Adds a row for a component that can be probed and is not shown yet; its recording
    // begins at `time`. False when nothing was added.
    bool Add(CComponent* component, int time);
    // The same with the row's past, change by change from its first.
    bool Add(CComponent* component, const std::vector<CWaveRecording::Change>& history);
    bool Remove(const CComponent* component);
    bool Contains(const CComponent* component) const;
    // Forgets every row.
    void Clear();

    // A new recording of every row from `time` on, as when a simulation starts.
    void Restart(int time);
    // Records the rows' present values at `time`.
    void Sample(int time);

    std::size_t GetRowCount() const { return m_probes.size(); }
    const CWaveProbe& GetProbe(std::size_t row) const { return m_probes[row]; }
    const std::string& GetRowName(std::size_t row) const { return m_names[row]; }
    // A row's value as the diagram writes it: the level digit, "x"/"z" as in a dump, or the
    // bus value; empty where not recorded.
    std::string ValueText(std::size_t row, int value) const;
    // A recorded value of a row as bits: a bus row's value id resolved, a display's number.
    CBusValue BusAt(std::size_t row, int value) const;
    // When the recording lost its oldest changes: since when it is complete and how many
    // changes it keeps, as a German sentence.
    std::string LostChangesText() const;
    // The recorded rows as a Value Change Dump, one variable per row in a scope of its own;
    // a recording that lost changes says so in a comment.
    void WriteVcd(std::ostream& out) const;
    // The same into a file; false when it cannot be written.
    bool SaveVcd(const std::filesystem::path& path) const;

    const CWaveRecording& GetRecording() const { return m_recording; }
    CWaveRecording& GetRecording() { return m_recording; }

private:
    std::vector<CWaveProbe> m_probes;
    std::vector<std::string> m_names;
    CWaveRecording m_recording;
    std::vector<int> m_values;
    std::vector<CBusValue> m_buses;
};
