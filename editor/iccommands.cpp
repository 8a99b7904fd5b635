/*
 * Carries out the IC commands on the view's selection and document. OnUpdateCommand tells which
 * ids are available now, and the handlers that depend on a condition test it again, so such a
 * command does nothing if it arrives while disabled. Saving writes the selection group itself as
 * the root of the file; inserting reads a root back and hands it to CEditCommands::InsertGroup.
 */
#include "editor/iccommands.h"

#include <memory>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "document/tavexdoc.h"
#include "editor/editcommands.h"
#include "editor/viewcontext.h"
#include "editor/viewwindow.h"
#include "fileformat/ansipath.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"

namespace {

const char IC_EXTENSION[] = "ic";
const char IC_PROPOSED_NAME[] = "neu";
// Pairs of label and pattern separated by single bars and ended by a double one, as MFC file
// dialogs take them.
const char IC_FILTER[] = "ICs (*.ic)|*.ic|Alle Dateien (*.*)|*.*||";
// An inserted IC file's components are placed here.
constexpr int IC_INSERT_X = 50;
constexpr int IC_INSERT_Y = 50;

}  // namespace

bool CIcCommands::OnCommand(unsigned id) {
    switch (id) {
        case ID_IC_SAVE:
            SaveIc();
            return true;
        case ID_IC_INSERT:
            InsertIc();
            return true;
        case ID_IC_LABEL:
            LabelIc();
            return true;
        case ID_IC_LEAVE:
            LeaveIc();
            return true;
        case ID_IC_PACK:
            PackIc();
            return true;
        default:
            return false;
    }
}

bool CIcCommands::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    switch (id) {
        case ID_IC_SAVE:
        case ID_IC_LABEL:
            *enabled = SelectedIc() != nullptr;
            break;
        case ID_IC_INSERT:
            *enabled = true;
            break;
        case ID_IC_LEAVE:
            *enabled = m_pView->GetDocument()->CanLeaveIc();
            break;
        case ID_IC_PACK:
            *enabled = m_pView->GetDocument()->CanPackIc();
            break;
        default:
            // Ids of other command targets return before *checked is written, so both outputs keep
            // the caller's values.
            return false;
    }
    *checked = false;
    return true;
}

CComplexComponent* CIcCommands::SelectedIc() const {
    const CComplexComponent* selection = m_pView->GetSelection();
    // An IC among several selected parts does not count: two children give null, and so does a
    // single part that is no IC.
    if (selection == nullptr || selection->m_children.size() != 1)
        return nullptr;
    CComponent* only = selection->m_children.front();
    return KindCast<CComplexComponent>(only);
}

void CIcCommands::SaveIc() {
    if (SelectedIc() == nullptr)
        return;
    CViewWindow* window = m_pView->GetWindow();
    std::optional<std::filesystem::path> path =
        window->AskFileName(true, IC_EXTENSION, IC_PROPOSED_NAME, IC_FILTER);
    if (!path)
        return;
    // An IC that silently failed to save would be lost; an old file stays whole.
    if (!ReplaceFileContents(*path, ToCrLf(DocumentToXml(m_pView->GetSelection())))) {
        window->MessageBox(
            "Die Datei \"" + PathToAnsi(*path) + "\" konnte nicht gespeichert werden.", "tavex",
            MB_OK | MB_ICONEXCLAMATION);
    }
}

void CIcCommands::InsertIc() {
    CViewWindow* window = m_pView->GetWindow();
    // false asks for a file to open, where SaveIc passes true for one to write; no name is
    // proposed.
    std::optional<std::filesystem::path> path =
        window->AskFileName(false, IC_EXTENSION, "", IC_FILTER);
    if (!path)
        return;
    std::string text;
    if (!ReadTextFile(path->string(), text))
        return;
    CReadCircuitResult read = ReadCircuit(std::move(text));
    if (!read.root)
        return;
    // Errors and a root can come together: the errors are shown, and what could be read is still
    // inserted.
    if (!read.errors.empty())
        window->ShowReadErrors(read.errors);
    // Ownership of the root passes to InsertGroup; the lambda only positions the group, at (50,
    // 50).
    CEditCommands::InsertGroup(m_pView, std::move(read.root), [](CComplexComponent* group) {
        group->SetPosition(IC_INSERT_X, IC_INSERT_Y);
    });
}

void CIcCommands::LabelIc() {
    CComplexComponent* ic = SelectedIc();
    if (ic == nullptr)
        return;
    // The dialog works on a copy, so cancelling leaves the IC's name alone. A confirmed name is
    // set directly inside Change, not through a recorded action as device names are.
    std::string name = ic->GetName();
    if (m_pView->GetWindow()->RunLabelDialog(name))
        m_pView->GetDocument()->Change(CHANGE_NAMES, [ic, &name] { ic->SetName(name); });
    m_pView->Repaint();
}

void CIcCommands::LeaveIc() {
    CTavexDoc* document = m_pView->GetDocument();
    if (!document->CanLeaveIc())
        return;
    // The selection belongs to the level about to be left, so it goes before the document switches
    // levels. PackIc keeps the same order: check, drop the selection, change, repaint.
    m_pView->DropSelection();
    document->LeaveIc();
    m_pView->Repaint();
}

void CIcCommands::PackIc() {
    CTavexDoc* document = m_pView->GetDocument();
    if (!document->CanPackIc())
        return;
    m_pView->DropSelection();
    document->PackIc();
    m_pView->Repaint();
}
