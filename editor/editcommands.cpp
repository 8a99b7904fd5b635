#include "editor/editcommands.h"

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "editor/viewwindow.h"
#include "model/commandids.h"

namespace {

// Pictures of the selection leave this much white around it.
constexpr int PICTURE_MARGIN = 20;
// A paste lands this far right and down of the copied components.
constexpr int PASTE_OFFSET = 10;

class CViewWaitCursor {
public:
    explicit CViewWaitCursor(CViewWindow* window) : m_pWindow(window) {
        m_pWindow->BeginWaitCursor();
    }
    ~CViewWaitCursor() { m_pWindow->EndWaitCursor(); }
    CViewWaitCursor(const CViewWaitCursor&) = delete;
    CViewWaitCursor& operator=(const CViewWaitCursor&) = delete;

private:
    CViewWindow* m_pWindow;
};

}  // namespace

bool CEditCommands::OnCommand(unsigned id) {
    switch (id) {
        case ID_UNDO:
            Undo();
            return true;
        case ID_REDO:
            Redo();
            return true;
        case ID_DELETE_SELECTION:
            DeleteSelection();
            return true;
        case ID_EDIT_CUT:
            Copy();
            DeleteSelection();
            return true;
        case ID_EDIT_COPY:
            Copy();
            return true;
        case ID_EDIT_PASTE:
            Paste();
            return true;
        case ID_SELECT_ALL:
            SelectAll();
            return true;
        default:
            return false;
    }
}

bool CEditCommands::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    switch (id) {
        case ID_UNDO:
            *enabled = m_pView->GetHistory()->CanUndo();
            break;
        case ID_REDO:
            *enabled = m_pView->GetHistory()->CanRedo();
            break;
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
            *enabled = m_pView->m_pSelection != nullptr;
            break;
        case ID_DELETE_SELECTION:
        case ID_EDIT_PASTE:
        case ID_SELECT_ALL:
            *enabled = true;
            break;
        default:
            return false;
    }
    *checked = false;
    return true;
}

// Undo and redo leave the modified flag alone: the document cannot know whether the
// result matches what was saved.
void CEditCommands::Undo() {
    if (!m_pView->GetHistory()->CanUndo())
        return;
    EndSelectionDrag(m_pView);
    m_pView->DropSelection();
    m_pView->GetHistory()->Undo();
    m_pView->Repaint();
    m_pView->RebuildConnections();
}

void CEditCommands::Redo() {
    if (!m_pView->GetHistory()->CanRedo())
        return;
    EndSelectionDrag(m_pView);
    m_pView->DropSelection();
    m_pView->GetHistory()->Redo();
    m_pView->Repaint();
    m_pView->RebuildConnections();
}

void CEditCommands::DeleteSelection() {
    if (m_pView->m_pSelection == nullptr)
        return;
    EndSelectionDrag(m_pView);
    CEditAction* action = CEditAction::DeleteGroup(m_pView->m_pSelection);
    m_pView->DropSelection();
    m_pView->RecordAction(action);
}

void CEditCommands::Copy() {
    CComplexComponent* selection = m_pView->m_pSelection;
    if (selection == nullptr)
        return;
    CViewWindow* window = m_pView->GetWindow();
    CViewWaitCursor wait(window);
    CRect bounds;
    selection->GetRect(&bounds);
    bounds = {bounds.left - PICTURE_MARGIN, bounds.top - PICTURE_MARGIN,
              bounds.right + PICTURE_MARGIN, bounds.bottom + PICTURE_MARGIN};
    window->WriteClipboard(selection->ToXml(nullptr, 0), bounds,
                           [selection](CDC* dc) { selection->Draw(dc); });
}

void CEditCommands::Paste() {
    CViewWindow* window = m_pView->GetWindow();
    CViewWaitCursor wait(window);
    std::optional<std::string> text = window->ReadClipboard();
    if (!text)
        return;
    // The reader's complaints about clipboard text are not shown; whatever it could read
    // is pasted.
    CComplexComponent* group =
        InsertGroup(m_pView, ReadCircuit(std::move(*text), ECircuitText::Clipboard).root);
    group->Offset(PASTE_OFFSET, PASTE_OFFSET);
    m_pView->RebuildConnections();
    m_pView->Repaint();
}

void CEditCommands::SelectAll() {
    EndSelectionDrag(m_pView);
    m_pView->DropSelection();
    auto* group = new CComplexComponent(*m_pView->GetLevel());
    // The copy would share the ports of an IC level too; the selection lists components
    // only, so its text carries no ports that a paste would have to own.
    group->m_inputs.clear();
    group->m_outputs.clear();
    m_pView->SetSelection(group);
    m_pView->Repaint();
}

CComplexComponent* CEditCommands::InsertGroup(CTavexView* view,
                                              std::unique_ptr<CComplexComponent> group) {
    EndSelectionDrag(view);
    view->DropSelection();
    view->GetHistory()->Record(CEditAction::PasteGroup(group.get()));
    view->GetDocument()->SetModifiedFlag(true);
    CComplexComponent* selection = group.release();
    view->SetSelection(selection);
    return selection;
}

void CEditCommands::EndSelectionDrag(CTavexView* view) {
    if (view->m_nDrag == STATE_MOVING_SELECTION) {
        // The way back of the move made so far, as the button release would record it.
        const CPoint back{view->m_ptPress.x - view->m_ptLastMove.x,
                          view->m_ptPress.y - view->m_ptLastMove.y};
        view->m_nDrag = 0;
        view->RecordAction(CEditAction::MoveGroup(view->m_pSelection, back.x, back.y));
    } else if (view->m_nDrag == STATE_PRESSED_ON_SELECTION) {
        view->m_nDrag = 0;
    }
}
