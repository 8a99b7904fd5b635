#pragma once

#include <functional>

#include "draw/geometry.h"
#include "model/hittest.h"

class CComplexComponent;
class CComponent;
class CEditAction;
class CSimulator;
class CTavexDoc;
class CTimelineRecorder;
class CViewTool;
class CViewWindow;

// What lies under a mouse point: its logical point, the grid point nearest to it, and the
// level's point test there.
struct CViewHit {
    CPoint logical;
    CPoint snapped;
    CHitTest test;

    CComponent* Component() const {
        return test.result == HIT_COMPONENT ? test.component : nullptr;
    }
};

// What the tools, the commands and the timing diagram may use of their view: the level
// edited, the selection, the history, the window and the running simulation. The view
// implements it; nothing here knows the view itself.
class CViewContext {
public:
    virtual ~CViewContext() = default;

    virtual CViewWindow* GetWindow() const = 0;
    virtual CTavexDoc* GetDocument() const = 0;
    virtual CComplexComponent* GetLevel() const = 0;

    // The selection group, null when nothing is selected; it lists, without owning,
    // components of the level.
    virtual CComplexComponent* GetSelection() const = 0;
    // The selection group, made empty when absent.
    virtual CComplexComponent* EnsureSelection() = 0;
    // Deletes the group (never its members) and forgets it.
    virtual void DropSelection() = 0;
    // Takes ownership of a group that lists, without owning, components of the level.
    virtual void SetSelection(CComplexComponent* group) = 0;
    // Forgets selected components that are no longer on the level.
    virtual void PruneSelection() = 0;
    // A move of the selection under way is recorded as far as it went; a press on the
    // selection that has not moved yet ends.
    virtual void EndSelectionDrag() = 0;

    // Records the action in the level's history (which marks the document modified) and
    // repaints.
    virtual void RecordAction(CEditAction* action) = 0;
    virtual void Repaint() = 0;
    // A device area of drag feedback, widened for the zoom's rounding.
    virtual void InvalidateFeedback(const CRect& area) = 0;

    virtual CPoint ToLogical(CPoint device) const = 0;
    virtual CPoint ToDevice(CPoint logical) const = 0;
    virtual CPoint GetOrigin() const = 0;
    virtual void ScrollTo(CPoint origin) = 0;

    // The tool's command id (ID_SIMULATE while simulating), 0 without a tool.
    virtual unsigned GetMode() const = 0;
    // Back to no tool.
    virtual void LeaveMode() = 0;
    // The tool that has the mouse until EndDrag, whatever the mode.
    virtual void BeginDrag(CViewTool* tool) = 0;
    virtual void EndDrag() = 0;
    // The tool running a drag, or null.
    virtual const CViewTool* GetDrag() const = 0;

    // The running simulator, or null.
    virtual CSimulator* GetSimulator() const = 0;
    // One tick between the timer's messages.
    virtual void TickSimulation() = 0;
    // Back to idle when the simulation was the mode; the simulator ends either way.
    virtual void StopSimulation() = 0;
    // Stops a simulation that passed its event limit and says so; true when it did.
    virtual bool StopWhenOverBudget() = 0;
    virtual CTimelineRecorder* GetTimeline() const = 0;

    // Shows the inside of the IC.
    virtual void StepInto(CComponent* ic) = 0;
};
