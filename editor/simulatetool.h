#pragma once

#include "editor/viewtool.h"

// The simulation: a click (or double click) operates a switch, every mouse move runs one
// tick more, a right click stops the simulator.
class CSimulateTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnMove(CPoint device, const Hit& hit) override;
    void OnDoubleClick(const Hit& hit) override;
    void OnRightClick() override;

private:
    void Click(CComponent* component);
};
