#pragma once

#include "editor/viewcontext.h"
#include "editor/viewpainter.h"

// One mode of the view's mouse and key handling, one object per view. The view hands each
// event to the tool running a drag, else to the tool of its mode, with the hit under the
// mouse. A tool keeps what its drag needs itself and works on the view through the context.
class CViewTool {
public:
    using Hit = CViewHit;

    explicit CViewTool(CViewContext& view) : m_view(view) {}
    virtual ~CViewTool() = default;
    CViewTool(const CViewTool&) = delete;
    CViewTool& operator=(const CViewTool&) = delete;

    virtual void OnPress(unsigned /*flags*/, const Hit& /*hit*/) {}
    // `device` is the mouse point itself.
    virtual void OnMove(CPoint /*device*/, const Hit& /*hit*/) {}
    virtual void OnRelease(unsigned /*flags*/, const Hit& /*hit*/) {}
    virtual void OnDoubleClick(const Hit& /*hit*/) {}
    // Ends a drag under way, when another tool is chosen or the simulation starts.
    virtual void Abandon() {}
    // A right click ends what runs; the view then returns to idle.
    virtual void OnRightClick() { Abandon(); }
    // Escape does what a right click does.
    virtual void OnEscape() { OnRightClick(); }
    // The line or frame that follows the mouse while this tool drags.
    virtual void AddFeedback(CViewPainter::Feedback& /*feedback*/) const {}

protected:
    bool IsDragging() const { return m_view.GetDrag() == this; }

    CViewContext& m_view;
};
