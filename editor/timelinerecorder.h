#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "document/circuitchange.h"
#include "document/commandtarget.h"
#include "draw/geometry.h"
#include "timeline/simrewind.h"
#include "timeline/wavetimeline.h"

class CDC;
class CSimulator;
class CViewContext;

// The editor's timing diagram: which components of the document are probed, the recording of
// their values while the view simulates, and going back in time in that simulation. The view
// reports every simulation step and click; the commands add and remove the selected components,
// export the recording, and step through the past. While the past is shown the view's
// simulation waits; any click into the circuit or any other command returns to the present.
// It hears of every change of the circuit from the document.
class CTimelineRecorder : public CCommandTarget, public CChangeListener {
public:
    // Writes a picture of `area` drawn by `draw` to a PNG or SVG file; false on failure.
    using PictureWriter = std::function<bool(const std::filesystem::path&, const CRect&,
                                             const std::function<void(CDC*)>&)>;

    explicit CTimelineRecorder(CViewContext* view);

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // The view's simulation: a new recording at the start, a sample after every step and
    // after every click.
    void OnSimulationStarted(const CSimulator& sim);
    void OnSimulationStepped(const CSimulator& sim);
    void OnSimulationClicked(CComponent* target, const CSimulator& sim);
    // Before the view's simulator goes.
    void OnSimulationStopped();
    // After every change of the circuit: going back can reach no earlier than this.
    void OnCircuitChanged();
    // Any edit is made on the present.
    void BeforeChange(unsigned what) override;
    void AfterChange(unsigned what) override;
    void BeforeDestroy(const std::vector<CComponent*>& doomed) override { Forget(doomed); }
    // Before the simulation image goes: the present is shown again and the checkpoints,
    // which name the image's cells and levels, go with it.
    void OnImageReleasing();
    // A new image holds the levels now: going back starts here.
    void OnImageBuilt(const CSimulator& sim);
    bool IsRecording() const { return m_bRecording; }
    // Rows of components about to be destroyed go with them.
    void Forget(const std::vector<CComponent*>& doomed);
    // A new or opened document has no rows.
    void Reset();

    // Adds or removes the selected components; true when a row was added or removed.
    bool ShowSelection();
    bool HideSelection();
    // Rows for components not shown yet, each with its recent past (first entry: where its
    // recording begins); true when a row was added.
    using PastRow = std::pair<CComponent*, std::vector<CWaveRecording::Change>>;
    bool ShowWithPast(const std::vector<PastRow>& rows);
    // Shows the whole circuit as it was at the end of `time` (from GetEarliestTime() on); a
    // time at or after the present returns to it. Nothing without a running simulation.
    void GoToTime(int time);
    void ReturnToPresent();
    bool IsInPast() const { return m_rewind.IsInPast(); }
    int GetShownTime() const { return m_rewind.GetShownTime(); }
    // How far back one can go while the simulation runs; -1 without one.
    int GetEarliestTime() const;
    // The commands of the diagram itself, which never return to the present.
    static bool IsTimelineCommand(unsigned id);

    // The recording as VCD, SVG or PNG, chosen by the extension.
    bool Export(const std::filesystem::path& path) const;

    // The rows belong to the document, but its format has no place for them: they are kept
    // beside it in NAME.probes (NAME with its extension), one component id a line.
    static std::filesystem::path ProbesPath(const std::filesystem::path& document);
    // After the document was saved there (its components then carry the ids written): the
    // side file, written atomically, or none when there are no rows. False when it failed.
    bool SaveProbes(const std::filesystem::path& document) const;
    // After the document was opened from there: its rows again; ids it no longer has are
    // passed over.
    void LoadProbes(const std::filesystem::path& document);

    void SetPictureWriter(PictureWriter writer) { m_writePicture = std::move(writer); }
    // The circuit's file, empty while it has none: the export's dialog opens beside it.
    void SetDocumentPath(std::function<std::filesystem::path()> path) {
        m_documentPath = std::move(path);
    }
    std::filesystem::path GetDocumentPath() const {
        return m_documentPath ? m_documentPath() : std::filesystem::path();
    }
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
    // The time shown: the past one, else the present.
    int ShownOrPresent() const;
    // The nearest time before or after `time` at which a row changes; `time` when none.
    int NeighbourChange(int time, bool later) const;
    void Changed();

    CViewContext* m_pView;
    CWaveTimeline m_timeline;
    CSimRewind m_rewind;
    PictureWriter m_writePicture;
    std::function<void()> m_rowsChanged;
    std::function<std::filesystem::path()> m_documentPath;
    bool m_bRecording = false;
    int m_nPresentTime = 0;
    std::uint64_t m_nRevision = 0;
};
