#pragma once

#include "editor/viewtool.h"

// "Arbeitsbereich verschieben": a drag moves the origin in grid steps, the mouse held.
class CPanTool : public CViewTool {
public:
    void OnPress(CTavexView& view, unsigned flags, const Hit& hit) override;
    void OnMove(CTavexView& view, CPoint device, const Hit& hit) override;
    void OnRelease(CTavexView& view, unsigned flags, const Hit& hit) override;
    void Abandon(CTavexView& view) override;
};
