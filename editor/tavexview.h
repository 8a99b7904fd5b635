#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/circuitchange.h"
#include "document/commandtarget.h"
#include "draw/geometry.h"
#include "editor/bushover.h"
#include "editor/levelindex.h"
#include "editor/selectionmove.h"
#include "editor/simulationpacer.h"
#include "editor/viewcontext.h"
#include "editor/viewpainter.h"

class CComplexComponent;
class CComponent;
class CDC;
class CEditAction;
class CEditHistory;
class COffscreenSurface;
class CSimulator;
class CTavexDoc;
class CTimelineRecorder;
struct CToolSet;
class CViewTool;
class CViewWindow;

// Zoom steps in percent of one logical unit per pixel.
constexpr int ZOOM_STEPS[] = {25, 50, 75, 100, 150, 200, 300, 400};
constexpr int ZOOM_ORIGINAL = 100;
// One notch of the wheel, and how far it scrolls (device pixels).
constexpr int WHEEL_DELTA = 120;
constexpr int WHEEL_SCROLL = 60;
// How far an arrow key scrolls when nothing is selected (device pixels).
constexpr int ARROW_SCROLL = 20;

// 10 * round(v / 10), halves away from zero: 5 -> 10, -5 -> -10, 4 -> 0.
int SnapToGrid(int v);

// The editor's view logic: tools, selection, snapping, drags, scrolling and zoom, painting
// and the live simulation of the document's current level. Mouse and keys go to the tool
// running a drag, else to the tool of the current mode (each a CViewTool of this view's own,
// working through CViewContext). It knows its window only through CViewWindow, so it runs
// without a window system. Mouse points are device units. It hears of every change of the
// circuit from the document, as its pacer, timing diagram and paint index do.
class CTavexView : public CCommandTarget, public CViewContext, private CChangeListener {
public:
    explicit CTavexView(CViewWindow* window);
    ~CTavexView() override;
    CTavexView(const CTavexView&) = delete;
    CTavexView& operator=(const CTavexView&) = delete;

    // A new or opened document is shown: origin (0,0), no selection, no stale events.
    void OnInitialUpdate();

    // `flags` holds MK_SHIFT and the other key flags of the mouse message.
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    // The mouse left the window.
    void OnMouseLeave();
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    // `delta` in eighths of a degree (WHEEL_DELTA a notch, positive away from the user):
    // scrolls vertically, with MK_SHIFT horizontally, with MK_CONTROL zooms about `point`.
    void OnMouseWheel(unsigned flags, int delta, CPoint point);
    // Escape, the page and arrow keys (VK_*); false for any other key.
    bool OnKeyDown(unsigned key, unsigned flags);
    // True when the view chose the cursor; otherwise the window's arrow applies.
    bool OnSetCursor();
    void OnTimer(int id);

    // Paints the target's clip box (logical units after the view's origin is applied by
    // the caller) through an off-screen bitmap made by `surface`.
    void OnDraw(CDC* target, COffscreenSurface* surface);

    // Tool, view and IC commands; then the targets added below, in order.
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;
    // Further commands of the view (edit, clipboard, IC files, dialogs), asked after the
    // view's own ones.
    void AddCommandTarget(std::unique_ptr<CCommandTarget> target);

    // The context of the tools, the commands and the timing diagram.
    CViewWindow* GetWindow() const override { return m_pWindow; }
    CTavexDoc* GetDocument() const override;
    CComplexComponent* GetLevel() const override;
    const CEditHistory* GetHistory() const;
    CTimelineRecorder* GetTimeline() const override { return m_pTimeline; }
    CComplexComponent* GetSelection() const override { return m_pSelection; }
    CComplexComponent* EnsureSelection() override;
    void DropSelection() override;
    void SetSelection(CComplexComponent* group) override;
    void PruneSelection() override;
    void EndSelectionDrag() override;
    void RecordAction(CEditAction* action) override;
    void Repaint() override;
    void InvalidateFeedback(const CRect& area) override;
    // Device and logical units differ by the window origin.
    CPoint ToLogical(CPoint device) const override;
    CPoint ToDevice(CPoint logical) const override;
    CPoint GetOrigin() const override { return m_ptOrigin; }
    unsigned GetMode() const override { return m_nMode; }
    void LeaveMode() override { m_nMode = 0; }
    void BeginDrag(CViewTool* tool) override { m_pDrag = tool; }
    void EndDrag() override { m_pDrag = nullptr; }
    const CViewTool* GetDrag() const override { return m_pDrag; }
    CSimulator* GetSimulator() const override { return m_pacer.GetSimulator(); }
    void TickSimulation() override;
    void StopSimulation() override;
    bool StopWhenOverBudget() override;
    void StepInto(CComponent* ic) override;

    // This view's tools, with what their drags hold.
    const CToolSet& GetTools() const { return *m_pTools; }
    CSimulationPacer& GetPacer() { return m_pacer; }

    // The zoom belongs to the view, never to the document. Changing it keeps the logical
    // point under `anchor` (device units) where it is.
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int percent, CPoint anchor);
    // `steps` up (positive) or down the zoom steps, stopping at the ends.
    void ZoomBy(int steps, CPoint anchor);
    // The largest step at which the whole level fits the window, the level centred.
    void ZoomToFit();
    // Moves the origin by a distance in device units.
    void ScrollBy(int dx, int dy);
    void ScrollTo(CPoint origin) override;
    // What the scroll bars cover, in logical units: the level's extent with one window of
    // margin around it, and the area shown now.
    CRect GetScrollArea();
    // The window's size in logical units at the current zoom.
    CSize GetVisibleSize() const;

    using Hit = CViewHit;
    // The parts of the loop a stopped simulation ran away in, marked on the canvas until
    // the next simulation starts or anything is destroyed; only compared, never followed.
    const std::unordered_set<const CComponent*>& GetRunawayMarks() const { return m_runaway; }

private:
    // The bus text under the mouse to the window when it differs from what it was told.
    void ShowHover(const CBusHover& hover);
    void RefreshHover();
    // Each level keeps its own origin while another one is shown.
    void BeforeChange(unsigned what) override;
    void AfterChange(unsigned what) override;
    // The runaway marks go with anything destroyed: a mark may stand inside a doomed IC.
    void BeforeDestroy(const std::vector<CComponent*>& doomed) override;

    int m_nZoom = ZOOM_ORIGINAL;
    // Each level's origin while another level is shown; keys are only compared.
    std::map<const CComplexComponent*, CPoint> m_levelOrigins;
    // One grid step of the selection (with MK_ALT in `flags` the wires stay), or a scroll.
    void ArrowKey(int dx, int dy, unsigned flags);
    // Arrow presses in a row, nothing else between them: one move in the history.
    struct ArrowRun {
        CSelectionMove move;
        // The run's record, compared only.
        const CEditAction* action;
        bool withWires;
    };
    std::unique_ptr<ArrowRun> m_pArrowRun;
    // While a press of the run changes the circuit, which does not end the run.
    bool m_bArrowStep = false;

    Hit HitAt(CPoint device) const;
    // The tool that handles the mouse and keys now.
    CViewTool& Tool() const;
    void AbandonDrag();
    void StartSimulation();
    // Each memory that loads its file at every start does so; what fails is shown in one box.
    void LoadMemories();

    // Device units of a logical length at the current zoom, rounded down.
    int Scaled(int logical) const;
    void ToggleTool(unsigned id);

    CViewWindow* m_pWindow;
    // The tool's command id (ID_SIMULATE while simulating), 0 without a tool.
    unsigned m_nMode = 0;
    // The tool running a drag, whatever the mode; null without one.
    CViewTool* m_pDrag = nullptr;
    CComplexComponent* m_pSelection = nullptr;
    CPoint m_ptOrigin;
    // The running simulator, or none.
    CSimulationPacer m_pacer;
    std::vector<std::unique_ptr<CCommandTarget>> m_targets;
    CTimelineRecorder* m_pTimeline = nullptr;  // one of m_targets
    // Where painting finds the level's children; it hears of every change of the circuit.
    CLevelIndex m_levelIndex;
    std::unique_ptr<CToolSet> m_pTools;
    std::unordered_set<const CComponent*> m_runaway;
    // What the window was told of the bus under the mouse, and where the mouse was last seen
    // in the window: a simulation step refreshes the text under a still mouse.
    CBusHover m_hover;
    CPoint m_hoverPoint;
    bool m_bMouseInside = false;
};
