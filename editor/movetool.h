#pragma once

#include "editor/viewtool.h"

// A press on the selection: once the mouse reaches another grid point the selection
// follows it, and the release records the whole drag as one move.
class CMoveTool : public CViewTool {
public:
    void OnMove(CTavexView& view, CPoint device, const Hit& hit) override;
    void OnRelease(CTavexView& view, unsigned flags, const Hit& hit) override;
};
