#include "editor/timelinerecorder.h"

#include <algorithm>

#include "app/ansipath.h"
#include "components/complexcomponent.h"
#include "document/wavediagram.h"
#include "editor/tavexview.h"
#include "editor/viewwindow.h"
#include "model/commandids.h"
#include "sim/simulator.h"

namespace {

// Exported pictures show the whole recording at a readable scale.
constexpr int kExportPlotWidth = 1200;
constexpr double kExportMaxPixelsPerTick = 8.0;

bool HasExtension(const std::filesystem::path& path, const char* extension) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == extension;
}

}  // namespace

CTimelineRecorder::CTimelineRecorder(CTavexView* view) : m_pView(view) {}

std::vector<CComponent*> CTimelineRecorder::SelectedComponents() const {
    if (m_pView->m_pSelection == nullptr) {
        return {};
    }
    return m_pView->m_pSelection->m_children;
}

bool CTimelineRecorder::ShowSelection() {
    bool added = false;
    for (CComponent* component : SelectedComponents()) {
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

void CTimelineRecorder::Forget(const std::vector<CComponent*>& doomed) {
    for (CComponent* component : doomed) {
        // Whatever lies inside a destroyed IC goes with it.
        for (std::size_t row = m_timeline.GetRowCount(); row-- > 0;) {
            CComponent* probed = m_timeline.GetProbe(row).GetComponent();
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

void CTimelineRecorder::Reset() {
    m_timeline.Clear();
    m_bRecording = false;
    m_nPresentTime = 0;
    ++m_nRevision;
}

void CTimelineRecorder::OnSimulationStarted(const CSimulator& sim) {
    m_bRecording = true;
    m_nPresentTime = sim.GetTime();
    m_timeline.Restart(m_nPresentTime);
    ++m_nRevision;
}

void CTimelineRecorder::OnSimulationStepped(const CSimulator& sim) {
    m_nPresentTime = sim.GetTime();
    if (m_timeline.GetRowCount() == 0) {
        return;
    }
    m_timeline.Sample(m_nPresentTime);
    ++m_nRevision;
}

void CTimelineRecorder::OnSimulationStopped() {
    m_bRecording = false;
    ++m_nRevision;
}

bool CTimelineRecorder::Export(const std::filesystem::path& path) const {
    if (HasExtension(path, ".vcd")) {
        return m_timeline.SaveVcd(path);
    }
    if (!m_writePicture || !(HasExtension(path, ".svg") || HasExtension(path, ".png"))) {
        return false;
    }
    const CWaveView view =
        CWaveDiagram::WholeRecording(m_timeline, kExportPlotWidth, kExportMaxPixelsPerTick);
    const CSize size = CWaveDiagram::GetSize(m_timeline, view);
    return m_writePicture(path, CRect{0, 0, size.cx, size.cy},
                          [this, view](CDC* dc) { CWaveDiagram::Draw(dc, m_timeline, view); });
}

bool CTimelineRecorder::OnCommand(unsigned id) {
    switch (id) {
        case ID_TIMELINE_SHOW:
            ShowSelection();
            return true;
        case ID_TIMELINE_HIDE:
            HideSelection();
            return true;
        case ID_TIMELINE_EXPORT: {
            const auto path = m_pView->GetWindow()->AskFileName(
                true, "vcd", "Zeitdiagramm.vcd",
                "Value Change Dump (*.vcd)|*.vcd|SVG-Bilder (*.svg)|*.svg|PNG-Bilder "
                "(*.png)|*.png||");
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
        case ID_TIMELINE_EXPORT:
            *enabled = m_timeline.GetRowCount() > 0 && !m_timeline.GetRecording().IsEmpty();
            break;
        default:
            return false;
    }
    *checked = false;
    return true;
}
