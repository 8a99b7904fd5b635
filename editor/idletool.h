#pragma once

#include <string>

#include "editor/viewtool.h"

class CLibraryDevice;
class CMoveTool;
class CRubberBandTool;

// No tool chosen: a press selects (with Umschalt it adds or removes) and starts a move or a
// rubber band; a double click opens the component's dialog or steps into an IC.
class CIdleTool : public CViewTool {
public:
    CIdleTool(CViewContext& view, CMoveTool& move, CRubberBandTool& rubberBand)
        : CViewTool(view), m_move(move), m_rubberBand(rubberBand) {}

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnDoubleClick(const Hit& hit) override;

private:
    void Rename(CComponent* component, const std::string& name);
    // The dialog of a part with a width: name, width and a number display's format.
    void EditPart(CComponent* component);
    // The dialog of a library part: its name, and its settings as one undo step.
    void EditLibraryPart(CLibraryDevice* device);

    CMoveTool& m_move;
    CRubberBandTool& m_rubberBand;
};
