#include "editor/editcommands.h"

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/viewcontext.h"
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
            *enabled = m_pView->GetDocument()->GetHistory()->CanUndo();
            break;
        case ID_REDO:
            *enabled = m_pView->GetDocument()->GetHistory()->CanRedo();
            break;
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
            *enabled = m_pView->GetSelection() != nullptr;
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
    CTavexDoc* document = m_pView->GetDocument();
    if (!document->GetHistory()->CanUndo())
        return;
    m_pView->EndSelectionDrag();
    m_pView->DropSelection();
    document->Undo();
    m_pView->Repaint();
}

void CEditCommands::Redo() {
    CTavexDoc* document = m_pView->GetDocument();
    if (!document->GetHistory()->CanRedo())
        return;
    m_pView->EndSelectionDrag();
    m_pView->DropSelection();
    document->Redo();
    m_pView->Repaint();
}

void CEditCommands::DeleteSelection() {
    if (m_pView->GetSelection() == nullptr)
        return;
    m_pView->EndSelectionDrag();
    CEditAction* action = CEditAction::DeleteGroup(m_pView->GetSelection());
    m_pView->DropSelection();
    m_pView->RecordAction(action);
}

void CEditCommands::Copy() {
    CComplexComponent* selection = m_pView->GetSelection();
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
    InsertGroup(m_pView, ReadCircuit(std::move(*text), ECircuitText::Clipboard).root,
                [](CComplexComponent* group) { group->Offset(PASTE_OFFSET, PASTE_OFFSET); });
}

void CEditCommands::SelectAll() {
    m_pView->EndSelectionDrag();
    m_pView->DropSelection();
    auto* group = new CComplexComponent(*m_pView->GetLevel());
    // The copy would share the ports of an IC level too; the selection lists components
    // only, so its text carries no ports that a paste would have to own.
    group->m_inputs.clear();
    group->m_outputs.clear();
    m_pView->SetSelection(group);
    m_pView->Repaint();
}

void CEditCommands::InsertGroup(CViewContext* view, std::unique_ptr<CComplexComponent> group,
                                const std::function<void(CComplexComponent*)>& place) {
    view->EndSelectionDrag();
    view->DropSelection();
    CComplexComponent* selection = group.get();
    // Placed before it joins the level, so that the level's links are built once.
    view->GetDocument()->Record(CEditAction::PasteGroup(group.get()),
                                [&place, selection] { place(selection); });
    view->SetSelection(group.release());
    view->Repaint();
}
