#pragma once

#include "editor/tavexview.h"

// One mode of the view's mouse and key handling. The view picks the tool that stands for its
// drag under way, else for its m_nMode, and hands it each event with the hit under the mouse;
// tools keep no state of their own (what a drag needs lives in the view), and change the mode
// and the drag themselves.
class CViewTool {
public:
    using Hit = CTavexView::Hit;

    virtual ~CViewTool() = default;

    virtual void OnPress(CTavexView& /*view*/, unsigned /*flags*/, const Hit& /*hit*/) {}
    // `device` is the mouse point itself.
    virtual void OnMove(CTavexView& /*view*/, CPoint /*device*/, const Hit& /*hit*/) {}
    virtual void OnRelease(CTavexView& /*view*/, unsigned /*flags*/, const Hit& /*hit*/) {}
    virtual void OnDoubleClick(CTavexView& /*view*/, const Hit& /*hit*/) {}
    // Ends a drag under way, when another tool is chosen or the simulation starts.
    virtual void Abandon(CTavexView& /*view*/) {}
    // A right click ends what runs; the view then returns to idle.
    virtual void OnRightClick(CTavexView& view) { Abandon(view); }
    // Escape does what a right click does.
    virtual void OnEscape(CTavexView& view) { OnRightClick(view); }
};
