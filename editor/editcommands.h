#pragma once

#include <memory>

#include "document/commandtarget.h"

class CComplexComponent;
class CTavexView;

// The view's commands on the edit history and on the selection as a whole: undo, redo,
// delete selection, cut, copy, paste and select all. The clipboard carries the selection's
// circuit text (no prologue) together with pictures of it.
class CEditCommands : public CCommandTarget {
public:
    explicit CEditCommands(CTavexView* view) : m_pView(view) {}

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // A group read from the clipboard or an IC file joins the current level as one recorded
    // paste and becomes the selection; the caller places it, then rebuilds and repaints.
    static CComplexComponent* InsertGroup(CTavexView* view,
                                          std::unique_ptr<CComplexComponent> group);

    // A selection drag still under way ends here as if the button went up, so that nothing
    // drags a selection these commands replace or delete.
    static void EndSelectionDrag(CTavexView* view);

private:
    void Undo();
    void Redo();
    void DeleteSelection();
    void Copy();
    void Paste();
    void SelectAll();

    CTavexView* m_pView;
};
