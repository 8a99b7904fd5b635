#pragma once

#include "editor/viewtool.h"

// The simulation: a click (or double click) operates a switch, every mouse move runs one
// tick more, a right click stops the simulator.
class CSimulateTool : public CViewTool {
public:
    void OnPress(CTavexView& view, unsigned flags, const Hit& hit) override;
    void OnMove(CTavexView& view, CPoint device, const Hit& hit) override;
    void OnDoubleClick(CTavexView& view, const Hit& hit) override;
    void OnRightClick(CTavexView& view) override;

private:
    static void Click(CTavexView& view, CComponent* component);
};
