#pragma once

#include "editor/viewtool.h"

// A press on the selection: once the mouse reaches another grid point the selection
// follows it, and the release records the whole drag as one move.
class CMoveTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    // The press on the selection at grid point `at` takes the mouse.
    void Press(CPoint at);
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    // A move made so far is recorded as the release would record it; the drag ends.
    void Finish();
    void Abandon() override { m_bMoving = false; }
    // Whether the selection follows the mouse already (past the press).
    bool IsMoving() const { return IsDragging() && m_bMoving; }

private:
    // Offsets the selection as far as the grid point `p`, a change of the circuit's structure.
    void Follow(CPoint p);

    bool m_bMoving = false;
    // Where the drag began and the grid point the selection was last moved to.
    CPoint m_ptPress;
    CPoint m_ptLastMove;
};
