#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "document/wavetimeline.h"
#include "editor/commandtarget.h"
#include "model/geometry.h"

class CDC;
class CSimulator;
class CTavexView;

// The editor's timing diagram: which components of the document are probed, and the
// recording of their values while the view simulates. The view reports every simulation step;
// the commands add and remove the selected components and export the recording.
class CTimelineRecorder : public CCommandTarget {
public:
    // Writes a picture of `area` drawn by `draw` to a PNG or SVG file; false on failure.
    using PictureWriter = std::function<bool(const std::filesystem::path&, const CRect&,
                                             const std::function<void(CDC*)>&)>;

    explicit CTimelineRecorder(CTavexView* view);

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // The view's simulation: a new recording at the start, a sample after every step and
    // after every click.
    void OnSimulationStarted(const CSimulator& sim);
    void OnSimulationStepped(const CSimulator& sim);
    void OnSimulationStopped();
    bool IsRecording() const { return m_bRecording; }
    // Rows of components about to be destroyed go with them.
    void Forget(const std::vector<CComponent*>& doomed);
    // A new or opened document has no rows.
    void Reset();

    // Adds or removes the selected components; true when a row was added or removed.
    bool ShowSelection();
    bool HideSelection();
    // The recording as VCD, SVG or PNG, chosen by the extension.
    bool Export(const std::filesystem::path& path) const;

    void SetPictureWriter(PictureWriter writer) { m_writePicture = std::move(writer); }
    // Asked when the rows change, for instance to show the diagram.
    void SetRowsChanged(std::function<void()> changed) { m_rowsChanged = std::move(changed); }

    const CWaveTimeline& GetTimeline() const { return m_timeline; }
    CWaveTimeline& GetTimeline() { return m_timeline; }
    // Grows with every change of rows or recording, so a window can tell when to repaint.
    std::uint64_t GetRevision() const { return m_nRevision; }
    // The simulation time of the last sample.
    int GetPresentTime() const { return m_nPresentTime; }

private:
    std::vector<CComponent*> SelectedComponents() const;

    CTavexView* m_pView;
    CWaveTimeline m_timeline;
    PictureWriter m_writePicture;
    std::function<void()> m_rowsChanged;
    bool m_bRecording = false;
    int m_nPresentTime = 0;
    std::uint64_t m_nRevision = 0;
};
