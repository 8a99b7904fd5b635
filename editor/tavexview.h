#pragma once

#include <memory>
#include <vector>

#include "document/commandtarget.h"
#include "draw/geometry.h"
#include "editor/levelindex.h"

class CComplexComponent;
class CComponent;
class CDC;
class CEditAction;
class CEditHistory;
class COffscreenSurface;
class CSimulator;
class CTavexDoc;
class CTimelineRecorder;
class CViewWindow;

// Transient states of m_nMode while a drag runs; distinct from every command id.
constexpr unsigned STATE_PRESSED_ON_SELECTION = 1;
constexpr unsigned STATE_MOVING_SELECTION = 2;
constexpr unsigned STATE_RUBBER_BAND = 3;
constexpr unsigned STATE_DRAWING_WIRE = 4;
constexpr unsigned STATE_PANNING = 5;

// The simulation's pacing: about one tick per millisecond of wall time.
constexpr int SIM_TIMER_ID = 11;
constexpr int SIM_TIMER_PERIOD = 37;
constexpr int SIM_TICKS_PER_TIMER = 37;

constexpr int GRID_PITCH = 10;

// 10 * round(v / 10), halves away from zero: 5 -> 10, -5 -> -10, 4 -> 0.
int SnapToGrid(int v);

// The editor's view logic: tools, selection, snapping, drags, painting and the live
// simulation of the document's current level. It knows its window only through
// CViewWindow, so it runs without a window system. Mouse points are device units.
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
    // Device and logical units differ by the window origin.
    CPoint ToLogical(CPoint device) const;
    CPoint ToDevice(CPoint logical) const;

    unsigned m_nMode = 0;
    CComplexComponent* m_pSelection = nullptr;
    CPoint m_ptOrigin;
    CPoint m_ptWireStart;
    CPoint m_ptWireEnd;
    CPoint m_ptLastMove;
    CPoint m_ptPress;
    CRect m_rcRubber;
    CPoint m_ptRubberAnchor;
    CSimulator* m_pSimulator = nullptr;

private:
    struct Hit;
    Hit HitAt(CPoint device) const;

    void PressIdle(unsigned flags, const Hit& hit);
    void ReleaseRubberBand(unsigned flags);
    void ReleaseWire();
    void ClickSimulating(CComponent* component);
    void RotateComponent(CComponent* component);
    void DoubleClickIdle(CComponent* component);
    void StepInto(CComponent* ic);
    void AbandonDrag();

    void StartSimulation();
    void StopSimulation();

    // The selection group starts empty when absent.
    CComplexComponent* EnsureSelection();
    // Forgets selected components that are no longer on the level.
    void PruneSelection();
    void InvalidateFeedback();
    void ToggleTool(unsigned id);

    CViewWindow* m_pWindow;
    std::vector<std::unique_ptr<CCommandTarget>> m_targets;
    CTimelineRecorder* m_pTimeline = nullptr;  // one of m_targets
    // Where painting finds the level's children; forgotten at every rebuild of the
    // connections (which follows every change of the drawing) and whenever components die.
    CLevelIndex m_levelIndex;
};
