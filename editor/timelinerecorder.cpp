/*
 * Records how probed components behave while the view simulates, and lets the user step back
 * through that simulation. Starts, steps and clicks feed two stores: m_timeline samples the rows,
 * while m_rewind keeps what is needed to show an earlier time in the view's simulator. Commands
 * turn into a target time for GoToTime, and edits lead back to the present before the circuit
 * changes. The view must report a stop or a released image while its simulator still exists,
 * because ReturnToPresent works on it. The rows outlive a simulation and are kept in a side file
 * next to the document.
 */
#include "editor/timelinerecorder.h"

#include <algorithm>
#include <sstream>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/viewcontext.h"
#include "editor/viewwindow.h"
#include "fileformat/ansipath.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "sim/simulator.h"
#include "timeline/wavediagram.h"

namespace {

// The first line of a probes file.
constexpr const char* kProbesHeader = "Quarn Zeitdiagramm 1";

// Exported pictures show the whole recording at a readable scale.
constexpr int kExportPlotWidth = 1200;
constexpr double kExportMaxPixelsPerTick = 8.0;

// Only the path's own extension is lowered, so "A.VCD" matches ".vcd"; `extension` must be passed
// in lower case with its dot. Taking unsigned char keeps std::tolower defined for characters
// outside ASCII.
bool HasExtension(const std::filesystem::path& path, const char* extension) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == extension;
}

}  // namespace

CTimelineRecorder::CTimelineRecorder(CViewContext* view) : m_pView(view) {}

std::vector<CComponent*> CTimelineRecorder::SelectedComponents() const {
    if (m_pView->GetSelection() == nullptr) {
        return {};
    }
    return m_pView->GetSelection()->m_children;
}

bool CTimelineRecorder::ShowSelection() {
    bool added = false;
    for (CComponent* component : SelectedComponents()) {
        // Add stands left of the ||, so it runs for every selected component; the other way round,
        // the first success would skip the rest.
        added = m_timeline.Add(component, m_nPresentTime) || added;
    }
    if (added) {
        ++m_nRevision;
        if (m_rowsChanged) {
            m_rowsChanged();
        }
    }
    return added;
}

bool CTimelineRecorder::ShowWithPast(const std::vector<PastRow>& rows) {
    bool added = false;
    for (const auto& [component, history] : rows) {
        added = m_timeline.Add(component, history) || added;
    }
    if (added) {
        ++m_nRevision;
        if (m_rowsChanged) {
            m_rowsChanged();
        }
    }
    return added;
}

bool CTimelineRecorder::HideSelection() {
    bool removed = false;
    for (CComponent* component : SelectedComponents()) {
        removed = m_timeline.Remove(component) || removed;
    }
    if (removed) {
        ++m_nRevision;
    }
    return removed;
}

// Must run while the doomed components and their parents still exist, since the search follows
// m_pParent. Rows are visited from the last to the first, so removing one does not shift those
// still to be checked.
void CTimelineRecorder::Forget(const std::vector<CComponent*>& doomed) {
    for (CComponent* component : doomed) {
        // Whatever lies inside a destroyed IC goes with it.
        for (std::size_t row = m_timeline.GetRowCount(); row-- > 0;) {
            CComponent* probed = m_timeline.GetProbe(row).GetComponent();
            // The walk starts at the probed component itself and climbs to the root, so a direct
            // hit and a probe several ICs deep are both found.
            for (CComponent* c = probed; c != nullptr; c = c->m_pParent) {
                if (c == component) {
                    m_timeline.Remove(probed);
                    ++m_nRevision;
                    break;
                }
            }
        }
    }
}

// The revision goes on growing instead of returning to 0, otherwise a window comparing it could
// miss the change.
void CTimelineRecorder::Reset() {
    m_rewind.Clear();
    m_timeline.Clear();
    m_bRecording = false;
    m_nPresentTime = 0;
    ++m_nRevision;
}

void CTimelineRecorder::Changed() {
    ++m_nRevision;
}

void CTimelineRecorder::OnSimulationStarted(const CSimulator& sim) {
    m_bRecording = true;
    m_nPresentTime = sim.GetTime();
    m_timeline.Restart(m_nPresentTime);
    m_rewind.Start(m_pView->GetLevel(), sim);
    Changed();
}

// The rewind follows the step even without rows, so going back in time also works with an empty
// diagram. Sampling and the new revision are needed only when there are rows.
void CTimelineRecorder::OnSimulationStepped(const CSimulator& sim) {
    m_nPresentTime = sim.GetTime();
    m_rewind.AfterStep(sim);
    if (m_timeline.GetRowCount() == 0) {
        return;
    }
    m_timeline.Sample(m_nPresentTime);
    Changed();
}

void CTimelineRecorder::OnSimulationClicked(CComponent* target, const CSimulator& sim) {
    m_rewind.AfterClick(target, sim);
    OnSimulationStepped(sim);
}

// The present is restored first, as that needs both the simulator and the checkpoints that Clear
// then drops.
void CTimelineRecorder::OnSimulationStopped() {
    ReturnToPresent();
    m_rewind.Clear();
    m_bRecording = false;
    Changed();
}

void CTimelineRecorder::OnCircuitChanged() {
    if (m_bRecording && m_pView->GetSimulator() != nullptr) {
        ReturnToPresent();
        m_rewind.Start(m_pView->GetLevel(), *m_pView->GetSimulator());
        Changed();
    }
}

// The mask removes the two harmless flags: CHANGE_NAMES alone leaves 0 and the past stays shown,
// but CHANGE_NAMES | CHANGE_LINKS leaves CHANGE_LINKS and returns to the present.
void CTimelineRecorder::BeforeChange(unsigned what) {
    if ((what & ~(CHANGE_NAMES | CHANGE_LEVEL_SHOWN)) != 0) {
        ReturnToPresent();
    }
}

void CTimelineRecorder::AfterChange(unsigned what) {
    // Names and the level shown leave every level of the recorded simulation as it was.
    if ((what & (CHANGE_LINKS | CHANGE_CONTENTS | CHANGE_LEVELS | CHANGE_TREE)) != 0) {
        OnCircuitChanged();
    }
}

// Unlike a stop, this leaves m_bRecording set, which is how OnImageBuilt knows to start the rewind
// again on the new image.
void CTimelineRecorder::OnImageReleasing() {
    ReturnToPresent();
    m_rewind.Clear();
}

void CTimelineRecorder::OnImageBuilt(const CSimulator& sim) {
    if (m_bRecording) {
        m_rewind.Start(m_pView->GetLevel(), sim);
        Changed();
    }
}

void CTimelineRecorder::GoToTime(int time) {
    if (!m_bRecording || m_pView->GetSimulator() == nullptr) {
        return;
    }
    if (m_rewind.ShowTime(*m_pView->GetSimulator(), time)) {
        m_pView->Repaint();
        Changed();
    }
}

// Does nothing when the present is already shown, so callers need not check first.
void CTimelineRecorder::ReturnToPresent() {
    if (m_rewind.IsInPast() && m_pView->GetSimulator() != nullptr) {
        m_rewind.ReturnToPresent(*m_pView->GetSimulator());
        m_pView->Repaint();
        Changed();
    }
}

int CTimelineRecorder::GetEarliestTime() const {
    return m_rewind.IsActive() ? m_rewind.GetEarliestTime() : -1;
}

int CTimelineRecorder::ShownOrPresent() const {
    return IsInPast() ? GetShownTime() : m_nPresentTime;
}

// `best == time` stands for "none found yet". This is unambiguous because the strict comparisons
// never accept a change at `time` itself.
int CTimelineRecorder::NeighbourChange(int time, bool later) const {
    const CWaveRecording& recording = m_timeline.GetRecording();
    int best = time;
    for (std::size_t row = 0; row < m_timeline.GetRowCount(); ++row) {
        for (const CWaveRecording::Change& change :
             recording.ChangesBetween(row, recording.GetStartTime(), recording.GetEndTime())) {
            // With changes at 12 and 7 in different rows and `time` 5, looking later takes 12
            // first and then the nearer 7; looking earlier finds nothing and returns 5.
            if (later ? change.time > time && (best == time || change.time < best)
                      : change.time < time && (best == time || change.time > best)) {
                best = change.time;
            }
        }
    }
    return best;
}

// Relies on the ids from ID_TIMELINE_SHOW to ID_TIMELINE_RESUME being consecutive; any id placed
// between them counts as a timeline command.
bool CTimelineRecorder::IsTimelineCommand(unsigned id) {
    return id >= ID_TIMELINE_SHOW && id <= ID_TIMELINE_RESUME;
}

bool CTimelineRecorder::Export(const std::filesystem::path& path) const {
    if (HasExtension(path, ".vcd")) {
        return m_timeline.SaveVcd(path);
    }
    // VCD needs no picture writer, so it is handled before this check. An unknown extension fails
    // here without writing anything.
    if (!m_writePicture || !(HasExtension(path, ".svg") || HasExtension(path, ".png"))) {
        return false;
    }
    const CWaveView view =
        CWaveDiagram::WholeRecording(m_timeline, kExportPlotWidth, kExportMaxPixelsPerTick);
    const CSize size = CWaveDiagram::GetSize(m_timeline, view);
    return m_writePicture(path, CRect{0, 0, size.cx, size.cy},
                          [this, view](CDC* dc) { CWaveDiagram::Draw(dc, m_timeline, view); });
}

std::filesystem::path CTimelineRecorder::ProbesPath(const std::filesystem::path& document) {
    std::filesystem::path path = document;
    path += ".probes";
    return path;
}

bool CTimelineRecorder::SaveProbes(const std::filesystem::path& document) const {
    const std::filesystem::path path = ProbesPath(document);
    // An old side file is removed, or LoadProbes would bring back rows the user has hidden. A
    // failed removal, for example because there was no file, still counts as success.
    if (m_timeline.GetRowCount() == 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return true;
    }
    std::string text = kProbesHeader;
    text += '\n';
    for (std::size_t row = 0; row < m_timeline.GetRowCount(); ++row) {
        text += m_timeline.GetProbe(row).GetComponent()->m_pFrame->id + '\n';
    }
    return WriteTextFile(path.string(), text);
}

// A missing file or a different first line leaves the rows as they are. Loaded rows are added to
// those present, in file order.
void CTimelineRecorder::LoadProbes(const std::filesystem::path& document) {
    std::string text;
    if (!ReadTextFile(ProbesPath(document).string(), text)) {
        return;
    }
    // A carriage return left at the end of a line would make the header and the ids fail to match.
    std::istringstream lines(FromCrLf(text));
    std::string line;
    if (!std::getline(lines, line) || line != kProbesHeader) {
        return;
    }
    while (std::getline(lines, line)) {
        if (CComponent* component =
                CCircuitDump::FindById(m_pView->GetDocument()->GetRoot(), line)) {
            m_timeline.Add(component, m_nPresentTime);
        }
    }
    Changed();
    if (m_timeline.GetRowCount() > 0 && m_rowsChanged) {
        m_rowsChanged();
    }
}

bool CTimelineRecorder::OnCommand(unsigned id) {
    switch (id) {
        case ID_TIMELINE_SHOW:
            ShowSelection();
            return true;
        case ID_TIMELINE_HIDE:
            HideSelection();
            return true;
        case ID_TIMELINE_BACK:
            GoToTime(ShownOrPresent() - 1);
            return true;
        case ID_TIMELINE_FORWARD:
            // With the present at 10 and 9 shown, this asks for 10, which ends the look into the
            // past.
            GoToTime(ShownOrPresent() + 1);
            return true;
        case ID_TIMELINE_PREVIOUS_CHANGE:
            GoToTime(NeighbourChange(ShownOrPresent(), false));
            return true;
        case ID_TIMELINE_NEXT_CHANGE:
            GoToTime(NeighbourChange(ShownOrPresent(), true));
            return true;
        case ID_TIMELINE_RESUME:
            ReturnToPresent();
            return true;
        case ID_TIMELINE_EXPORT: {
            std::filesystem::path proposed = "Zeitdiagramm.vcd";
            // Without a document path the bare file name is proposed; otherwise it is placed in
            // the document's folder.
            if (const std::filesystem::path document =
                    m_documentPath ? m_documentPath() : std::filesystem::path();
                !document.empty())
                proposed = document.parent_path() / proposed;
            const auto path = m_pView->GetWindow()->AskFileName(
                true, "vcd", PathToAnsi(proposed),
                "Value Change Dump (*.vcd)|*.vcd|SVG-Bilder (*.svg)|*.svg|PNG-Bilder "
                "(*.png)|*.png||");
            // When the dialog yields no path, nothing is exported and no message appears.
            if (path && !Export(*path)) {
                m_pView->GetWindow()->MessageBox(
                    "Die Datei \"" + PathToAnsi(*path) + "\" konnte nicht gespeichert werden.",
                    "tavex", MB_OK | MB_ICONEXCLAMATION);
            }
            return true;
        }
        default:
            return false;
    }
}

// For foreign ids the function returns false and leaves both outputs untouched.
bool CTimelineRecorder::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    const auto selected = SelectedComponents();
    switch (id) {
        case ID_TIMELINE_SHOW:
            *enabled = std::any_of(selected.begin(), selected.end(), [this](CComponent* c) {
                return CWaveProbe::CanProbe(c) && !m_timeline.Contains(c);
            });
            break;
        case ID_TIMELINE_HIDE:
            *enabled = std::any_of(selected.begin(), selected.end(),
                                   [this](CComponent* c) { return m_timeline.Contains(c); });
            break;
        // Rows alone are not enough: they can exist before anything was recorded.
        case ID_TIMELINE_EXPORT:
            *enabled = m_timeline.GetRowCount() > 0 && !m_timeline.GetRecording().IsEmpty();
            break;
        // With the earliest time 4 and 5 shown, going back is enabled; once 4 is shown it is
        // disabled.
        case ID_TIMELINE_BACK:
        case ID_TIMELINE_PREVIOUS_CHANGE:
            *enabled = m_bRecording && ShownOrPresent() > GetEarliestTime();
            break;
        case ID_TIMELINE_FORWARD:
        case ID_TIMELINE_NEXT_CHANGE:
        case ID_TIMELINE_RESUME:
            *enabled = IsInPast();
            break;
        default:
            return false;
    }
    *checked = false;
    return true;
}
