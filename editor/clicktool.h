#pragma once

#include "editor/viewtool.h"

// The tools that act on what a click hits: delete a component, set or take away a
// negation point, turn a component (a double click turns it once more).
class CClickTool : public CViewTool {
public:
    void OnPress(CTavexView& view, unsigned flags, const Hit& hit) override;
    void OnDoubleClick(CTavexView& view, const Hit& hit) override;

private:
    static void Rotate(CTavexView& view, CComponent* component);
};
