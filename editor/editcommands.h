#pragma once

#include <functional>
#include <memory>

#include "document/commandtarget.h"

class CComplexComponent;
class CViewContext;

// The view's commands on the edit history and on the selection as a whole: undo, redo,
// delete selection, cut, copy, paste and select all. The clipboard carries the selection's
// circuit text (no prologue) together with pictures of it.
class CEditCommands : public CCommandTarget {
public:
    explicit CEditCommands(CViewContext* view) : m_pView(view) {}

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // A group read from the clipboard or an IC file, placed by `place`, joins the current
    // level as one recorded paste, becomes the selection and is shown.
    static void InsertGroup(CViewContext* view, std::unique_ptr<CComplexComponent> group,
                            const std::function<void(CComplexComponent*)>& place);

private:
    void Undo();
    void Redo();
    void DeleteSelection();
    void Copy();
    void Paste();
    void SelectAll();

    CViewContext* m_pView;
};
