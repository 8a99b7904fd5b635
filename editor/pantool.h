#pragma once

#include "editor/viewtool.h"

// "Arbeitsbereich verschieben": a drag moves the origin in grid steps, the mouse held.
class CPanTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    void Abandon() override;

private:
    // The logical point under the mouse while the work area follows it.
    CPoint m_ptGrip;
};
