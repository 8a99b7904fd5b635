#pragma once

#include "editor/viewtool.h"

// "Leitungen ziehen": a drag draws one straight segment along its dominant axis; the
// release makes a new wire, extends one or joins two. The cursor shows ports and wires.
class CWireTool : public CViewTool {
public:
    void OnPress(CTavexView& view, unsigned flags, const Hit& hit) override;
    void OnMove(CTavexView& view, CPoint device, const Hit& hit) override;
    void OnRelease(CTavexView& view, unsigned flags, const Hit& hit) override;
    void Abandon(CTavexView& view) override;

private:
    static void FinishWire(CTavexView& view);
};
