#pragma once

#include "editor/viewtool.h"

class CIoDevice;
class CLibraryDevice;

// The simulation: a click (or double click) operates a switch, a press holds a push button
// until the mouse comes up anywhere, every mouse move runs one tick more, a right click stops
// the simulator.
class CSimulateTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    void OnDoubleClick(const Hit& hit) override;
    void Abandon() override;
    void OnRightClick() override;

private:
    void Click(CComponent* component);
    // A switch row under the mouse: a click flips the bit under it, a double click asks for
    // the row's whole value.
    static CIoDevice* SwitchRowAt(const Hit& hit);
    static void ToggleRowBit(const Hit& hit);
    // A push button under the mouse is held (a click of it, as the timeline records it); the
    // release lets it go with a second click.
    bool HoldButton(CComponent* component);
    void ReleaseButton();

    CLibraryDevice* m_pHeld = nullptr;
};
