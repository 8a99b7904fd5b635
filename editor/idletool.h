#pragma once

#include <string>

#include "editor/viewtool.h"

// No tool chosen: a press selects (with Umschalt it adds or removes) and starts a move or a
// rubber band; a double click opens the component's dialog or steps into an IC.
class CIdleTool : public CViewTool {
public:
    void OnPress(CTavexView& view, unsigned flags, const Hit& hit) override;
    void OnDoubleClick(CTavexView& view, const Hit& hit) override;

private:
    static void Rename(CTavexView& view, CComponent* component, const std::string& name);
};
