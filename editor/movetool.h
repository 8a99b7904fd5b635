#pragma once

#include <memory>

#include "editor/selectionmove.h"
#include "editor/viewtool.h"

// A press on the selection: once the mouse reaches another grid point the selection
// follows it, the wires ending on its pins stretching along (not with Alt held at the
// press), and the release records the whole drag as one move.
class CMoveTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    // The press on the selection at grid point `at` takes the mouse; `flags` as the press's.
    void Press(CPoint at, unsigned flags = 0);
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    // A move made so far is recorded as the release would record it; the drag ends.
    void Finish();
    void Abandon() override;
    // Whether the selection follows the mouse already (past the press).
    bool IsMoving() const { return IsDragging() && m_pMove != nullptr; }

private:
    // Offsets the selection as far as the grid point `p`, a change of the circuit's structure.
    void Follow(CPoint p);

    // The move under way, from the first step on.
    std::unique_ptr<CSelectionMove> m_pMove;
    bool m_bWithWires = true;
    // The grid point the selection was last moved to.
    CPoint m_ptLastMove;
};
