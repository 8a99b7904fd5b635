#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/commandtarget.h"
#include "draw/geometry.h"
#include "editor/levelindex.h"
#include "editor/simulationpacer.h"
#include "model/hittest.h"

class CComplexComponent;
class CComponent;
class CDC;
class CEditAction;
class CEditHistory;
class COffscreenSurface;
class CSimulator;
class CTavexDoc;
class CTimelineRecorder;
class CViewTool;
class CViewWindow;

// The states of m_nDrag while a drag runs, whatever tool m_nMode names.
constexpr unsigned STATE_PRESSED_ON_SELECTION = 1;
constexpr unsigned STATE_MOVING_SELECTION = 2;
constexpr unsigned STATE_RUBBER_BAND = 3;
constexpr unsigned STATE_DRAWING_WIRE = 4;
constexpr unsigned STATE_PANNING = 5;

constexpr int GRID_PITCH = 10;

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
// of the current mode (a CViewTool). It knows its window only through CViewWindow, so it
// runs without a window system. Mouse points are device units.
class CTavexView : public CCommandTarget {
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

    // Seams for those commands.
    CViewWindow* GetWindow() const { return m_pWindow; }
    CTavexDoc* GetDocument() const;
    CComplexComponent* GetLevel() const;
    CEditHistory* GetHistory() const;
    // The timing diagram's probes and recording, fed by this view's simulation.
    CTimelineRecorder* GetTimeline() const { return m_pTimeline; }
    // Deletes the group (never its members) and forgets it.
    void DropSelection();
    // Takes ownership of a group that lists, without owning, components of the level.
    void SetSelection(CComplexComponent* group);
    // Records the action in the level's history, marks the document modified, rebuilds
    // the connections and repaints.
    void RecordAction(CEditAction* action);
    void RebuildConnections();
    void Repaint();
    // Runs a change of the shown level: the old level keeps its origin for a return, the
    // new one gets its own back (the top-left corner on a first visit).
    void ChangeLevel(const std::function<void()>& change);
    // After a rebuild: the wires show what their drivers hold instead of nothing.
    void ShowWireLevels();
    // Device and logical units differ by the window origin.
    CPoint ToLogical(CPoint device) const;
    CPoint ToDevice(CPoint logical) const;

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
    void ScrollTo(CPoint origin);
    // What the scroll bars cover, in logical units: the level's extent with one window of
    // margin around it, and the area shown now.
    CRect GetScrollArea();
    // The window's size in logical units at the current zoom.
    CSize GetVisibleSize() const;

    // The tool's command id (ID_SIMULATE while simulating), 0 without a tool: what the
    // command update handlers show.
    unsigned m_nMode = 0;
    // The drag under way, one of the STATE_ values, or 0.
    unsigned m_nDrag = 0;
    CComplexComponent* m_pSelection = nullptr;
    CPoint m_ptOrigin;
    CPoint m_ptWireStart;
    CPoint m_ptWireEnd;
    CPoint m_ptLastMove;
    CPoint m_ptPress;
    CRect m_rcRubber;
    CPoint m_ptRubberAnchor;
    // The running simulator, or null; the pacer owns it.
    CSimulationPacer m_pacer;
    CSimulator* const& m_pSimulator = m_pacer.GetSimulator();

    // What lies under a mouse point: its logical point, the grid point nearest to it, and
    // the level's point test there.
    struct Hit {
        CPoint logical;
        CPoint snapped;
        CHitTest test;

        CComponent* Component() const {
            return test.result == HIT_COMPONENT ? test.component : nullptr;
        }
    };

    // For the tools. The selection group starts empty when absent.
    CComplexComponent* EnsureSelection();
    // Forgets selected components that are no longer on the level.
    void PruneSelection();
    // Invalidates the rubber band or the wire line of the current mode.
    void InvalidateFeedback();
    void StepInto(CComponent* ic);
    // Back to idle when the simulation was the mode; the simulator ends either way.
    void StopSimulation();
    // Stops a simulation that passed its event limit and says so; true when it did.
    bool StopWhenOverBudget();
    // The parts of the loop a stopped simulation ran away in, marked on the canvas until
    // the next simulation starts; only compared, never followed.
    const std::unordered_set<const CComponent*>& GetRunawayMarks() const { return m_runaway; }

private:
    int m_nZoom = ZOOM_ORIGINAL;
    // Each level's origin while another level is shown; keys are only compared.
    std::map<const CComplexComponent*, CPoint> m_levelOrigins;
    void ArrowKey(int dx, int dy);

    Hit HitAt(CPoint device) const;
    // The tool that handles the mouse and keys in the current mode.
    CViewTool& Tool() const;
    void AbandonDrag();
    void StartSimulation();

    // Device units of a logical length at the current zoom, rounded down.
    int Scaled(int logical) const;
    void ToggleTool(unsigned id);

    CViewWindow* m_pWindow;
    std::vector<std::unique_ptr<CCommandTarget>> m_targets;
    CTimelineRecorder* m_pTimeline = nullptr;  // one of m_targets
    // Where painting finds the level's children; forgotten at every rebuild of the
    // connections (which follows every change of the drawing) and whenever components die.
    CLevelIndex m_levelIndex;
    std::unordered_set<const CComponent*> m_runaway;
};
