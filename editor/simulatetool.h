#pragma once

#include "editor/viewtool.h"

class CIoDevice;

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
    // A switch row under the mouse: a click flips the bit under it, a double click asks for
    // the row's whole value.
    static CIoDevice* SwitchRowAt(const Hit& hit);
    static void ToggleRowBit(const Hit& hit);
};
