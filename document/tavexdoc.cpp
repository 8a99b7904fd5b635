/*
 * Holds one circuit tree with its edited level, and carries out edits, file commands and moves
 * between levels. Work that alters the circuit is handed as a callback to Apply, which tells the
 * listeners, runs it, relinks the level if asked and tells the listeners again. SetLevel switches
 * level and history together, so undo never reaches back across a change of level. Opening
 * finishes reading before ReplaceTree swaps the trees, so a failed read leaves the current circuit
 * alone.
 */
#include "document/tavexdoc.h"

#include <algorithm>
#include <utility>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "document/documentui.h"
#include "document/editaction.h"
#include "fileformat/ansipath.h"
#include "fileformat/replacingfile.h"
#include "fileformat/systemreason.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/xmlwriter.h"
#include "settings/settingsstore.h"
#include "sim/level.h"
#include "sim/simulator.h"

const char GRID_KEY[] = "SOFTWARE\\Tavex\\user";
const char GRID_VALUE[] = "Gitter";
const char EVENT_LIMIT_VALUE[] = "Ereignisgrenze";

namespace {

// The wait cursor for the length of a scope.
class CWaitCursor {
public:
    explicit CWaitCursor(CDocumentUi* ui) : m_pUi(ui) {
        if (m_pUi != nullptr) {
            m_pUi->BeginWaitCursor();
        }
    }
    ~CWaitCursor() {
        if (m_pUi != nullptr) {
            m_pUi->EndWaitCursor();
        }
    }
    // A copy would end the wait cursor a second time.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CDocumentUi* m_pUi;
};

}  // namespace

// Initialization follows the declaration order in the header: m_pLevel reads m_pRoot, and
// m_history is bound to m_pLevel. Keep these three in that order.
CTavexDoc::CTavexDoc(CSettingsStore* store, CDocumentUi* ui)
    : m_pStore(store),
      m_pUi(ui),
      m_pRoot(NewRoot()),
      m_pLevel(m_pRoot.get()),
      m_history(m_pLevel),
      m_nEventLimit(DEFAULT_EVENT_LIMIT) {
    // Components the history destroys are announced through the same path as a replaced tree.
    m_history.SetBeforeDestroy(
        [this](const std::vector<CComponent*>& doomed) { BeforeDestroy(doomed); });
    if (m_pStore != nullptr && m_pStore->CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY)) {
        const auto grid =
            m_pStore->QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE);
        // A missing value leaves the grid off; any nonzero number turns it on.
        m_bGrid = grid.has_value() && *grid != 0;
        const auto limit =
            m_pStore->QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE);
        if (limit.has_value() && *limit != 0) {
            m_nEventLimit = *limit;
        }
    }
}

CTavexDoc::~CTavexDoc() {
    // Only the grid switch is written back; the event limit is read but not stored.
    if (m_pStore != nullptr && m_pStore->CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY)) {
        m_pStore->SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE,
                                m_bGrid ? 1u : 0u);
    }
}

std::unique_ptr<CComplexComponent> CTavexDoc::NewRoot() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

void CTavexDoc::SetBeforeDestroy(CBeforeDestroy beforeDestroy) {
    m_beforeDestroy = std::move(beforeDestroy);
}

// This loop walks m_listeners itself, so a listener must not subscribe or unsubscribe from within
// the call.
void CTavexDoc::BeforeDestroy(const std::vector<CComponent*>& doomed) {
    for (CChangeListener* listener : m_listeners) {
        listener->BeforeDestroy(doomed);
    }
    if (m_beforeDestroy) {
        m_beforeDestroy(doomed);
    }
}

void CTavexDoc::Subscribe(CChangeListener* listener) {
    m_listeners.push_back(listener);
}

void CTavexDoc::Unsubscribe(CChangeListener* listener) {
    std::erase(m_listeners, listener);
}

// Listeners are told from one copy both times: one that unsubscribes during the change still gets
// its remaining calls and must live until Apply returns, while one that subscribes meanwhile is
// first told of the next change.
void CTavexDoc::Apply(unsigned what, const std::function<void()>& edit, bool rebuild) {
    m_nCanPack = -1;
    // A listener may unsubscribe while it is told; the copy keeps the walk valid.
    const std::vector<CChangeListener*> listeners = m_listeners;
    for (CChangeListener* listener : listeners) {
        listener->BeforeChange(what);
    }
    if (edit) {
        edit();
        // A listener may have asked before the edit.
        m_nCanPack = -1;
    }
    // `what` alone does not decide: LeaveIc and PackIc report CHANGE_LINKS but pass false, because
    // their edits do the linking themselves.
    if (rebuild && (what & CHANGE_LINKS) != 0) {
        ::RebuildConnections(m_pLevel);
        // A pin's new width inside an open IC reaches its outer port and the wires on it now,
        // so that a save or a simulation before leaving sees one width on both sides.
        if (m_pLevel->m_pParent != nullptr) {
            m_pLevel->TakePinWidths();
        }
    }
    // Told only after the relinking, so listeners see the finished connections.
    for (CChangeListener* listener : listeners) {
        listener->AfterChange(what);
    }
}

// Touches neither the history nor the modified flag; a caller whose change should count as unsaved
// sets the flag itself.
void CTavexDoc::Change(unsigned what, const std::function<void()>& edit) {
    Apply(what, edit, true);
}

// A null action and every kind not named here count as CHANGE_STRUCTURE.
unsigned CTavexDoc::ChangeOf(const CEditAction* action) {
    if (action != nullptr && action->m_nKind == ACTION_SET_MEMORY)
        return CHANGE_CONTENTS;
    return action != nullptr && action->m_nKind == ACTION_RENAME ? CHANGE_NAMES : CHANGE_STRUCTURE;
}

// The history owns `action` once its Record is called. Capturing `first` by reference is fine
// because Apply runs the callback before it returns.
void CTavexDoc::Record(CEditAction* action, const std::function<void()>& first) {
    Apply(
        ChangeOf(action),
        [this, action, &first] {
            if (first) {
                first();
            }
            m_history.Record(action);
        },
        true);
    SetModifiedFlag(true);
}

bool CTavexDoc::ExtendMove(const CEditAction* move, int dx, int dy,
                           const std::function<void()>& edit) {
    // Being the last performed action is not enough. After a move, a rename and one undo, the move
    // is current again, but the rename still waits to be redone on top of it, so the move may not
    // grow.
    if (m_history.GetCurrent() != move || m_history.CanRedo()) {
        return false;
    }
    Apply(
        CHANGE_STRUCTURE,
        [this, move, dx, dy, &edit] {
            edit();
            m_history.ExtendMove(move, dx, dy);
        },
        true);
    SetModifiedFlag(true);
    return true;
}

void CTavexDoc::Undo() {
    if (m_history.CanUndo()) {
        // The kind is read before Apply runs, while the action to be undone is still the current
        // one.
        Apply(
            ChangeOf(m_history.GetCurrent()), [this] { m_history.Undo(); }, true);
    }
}

void CTavexDoc::Redo() {
    if (m_history.CanRedo()) {
        // GetCurrent gives the last performed action, not the one about to be redone, so redo
        // reports CHANGE_STRUCTURE for every kind.
        Apply(
            CHANGE_STRUCTURE, [this] { m_history.Redo(); }, true);
    }
}

void CTavexDoc::UpdateAllViews() {
    if (m_pUi != nullptr) {
        m_pUi->UpdateAllViews();
    }
}

// Resetting the history destroys its parked components, so BeforeDestroy may be called from here.
void CTavexDoc::SetLevel(CComplexComponent* level) {
    m_pLevel = level;
    m_nCanPack = -1;
    m_history.Reset(level);
}

void CTavexDoc::ReplaceTree(std::unique_ptr<CComplexComponent> root) {
    // The reader linked the new tree already.
    Apply(
        CHANGE_TREE,
        [this, &root] {
            // The level and history leave the old tree while it still exists. Then BeforeDestroy
            // announces the old root, and `old` deletes it when the callback ends, before
            // listeners get AfterChange.
            SetLevel(root.get());
            std::unique_ptr<CComplexComponent> old = std::exchange(m_pRoot, std::move(root));
            BeforeDestroy({old.get()});
        },
        false);
}

void CTavexDoc::SetModifiedFlag(bool modified) {
    // The UI hears only of real switches, not of each further edit to a modified document.
    if (m_bModified == modified) {
        return;
    }
    m_bModified = modified;
    if (m_pUi != nullptr) {
        m_pUi->ModifiedChanged(modified);
    }
}

bool CTavexDoc::OnNewDocument() {
    ReplaceTree(NewRoot());
    m_bReadErrors = false;
    SetModifiedFlag(false);
    UpdateAllViews();
    return true;
}

// `root` must not be null: it becomes m_pLevel, which CanLeaveIc and others dereference unchecked.
void CTavexDoc::OnNewDocument(std::unique_ptr<CComplexComponent> root) {
    ReplaceTree(std::move(root));
    m_bReadErrors = false;
    SetModifiedFlag(true);
    UpdateAllViews();
}

bool CTavexDoc::OnOpenDocument(const std::filesystem::path& path) {
    CWaitCursor wait(m_pUi);
    CReadCircuitResult read;
    std::error_code error;
    bool cancelled = false;
    const bool readable = ReadCircuitFile(
        path.string(), read,
        [this](std::uintmax_t done, std::uintmax_t size) {
            // Without a UI nobody can cancel, so the answer stays true.
            return m_pUi == nullptr || m_pUi->ReadProgress(done, size);
        },
        cancelled, &error);
    if (m_pUi != nullptr) {
        m_pUi->EndReadProgress();
    }
    // Asked before `readable`, so that stopping is not reported as a file that cannot be opened.
    if (cancelled) {
        // The user chose to stop: the document stays as it was, with nothing to report.
        return false;
    }
    if (!readable) {
        if (m_pUi != nullptr) {
            // The literal is split after \xF6 because a hex escape takes in every hex digit that
            // follows, and the two letters f would become part of it.
            m_pUi->ShowMessage(WithReason("Die Datei \"" + PathToAnsi(path) +
                                              "\" konnte nicht ge\xF6"
                                              "ffnet werden.",
                                          error, EFileAccess::Read));
        }
        return false;
    }
    if (!read.root) {
        // Without a word the user would not know why nothing happened.
        if (m_pUi != nullptr) {
            m_pUi->ShowMessage("Die Datei \"" + PathToAnsi(path) +
                               "\" enth\xE4lt keine Quarn-Schaltung.");
        }
        return false;
    }
    // From here on the open succeeds: a circuit read with errors still replaces the document, and
    // m_bReadErrors remembers them.
    ReplaceTree(std::move(read.root));
    if (!read.errors.empty() && m_pUi != nullptr) {
        m_pUi->ShowFileReadErrors(read.errors, PathToAnsi(path));
    }
    m_bReadErrors = !read.errors.empty();
    SetModifiedFlag(false);
    UpdateAllViews();
    return true;
}

bool CTavexDoc::OnSaveDocument(const std::filesystem::path& path) {
    CWaitCursor wait(m_pUi);
    std::error_code error;
    // On failure the modified flag stays as it was, so unsaved edits still count as unsaved.
    if (!ReplaceFileContents(path, SavedText(), &error)) {
        if (m_pUi != nullptr) {
            m_pUi->ShowMessage(WithReason(
                "Die Datei \"" + PathToAnsi(path) + "\" konnte nicht gespeichert werden.", error,
                EFileAccess::Write));
        }
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

std::string CTavexDoc::SavedText() const {
    // Starts at the root rather than m_pLevel, so saving inside an open IC still writes the whole
    // circuit.
    return ToCrLf(DocumentToXml(m_pRoot.get()));
}

void CTavexDoc::StepInto(CComplexComponent* ic) {
    // The history restarts with the inner level, so edits made outside can no longer be undone.
    Apply(
        CHANGE_LEVEL_SHOWN, [this, ic] { SetLevel(ic->StepInto()); }, false);
    UpdateAllViews();
}

bool CTavexDoc::CanLeaveIc() const {
    return m_pLevel->m_pParent != nullptr;
}

void CTavexDoc::LeaveIc() {
    if (!CanLeaveIc()) {
        return;
    }
    // Leaving replaces the IC's ports.
    Apply(
        CHANGE_LEVEL_SHOWN | CHANGE_LINKS,
        [this] {
            // The order matters: Repack closes the IC and yields the level to show, the rebuild
            // works on that new m_pLevel, and the wire levels come last because the rebuild clears
            // them.
            SetLevel(static_cast<CComplexComponent*>(m_pLevel->Repack()));
            ::RebuildConnections(m_pLevel);
            ShowWireLevels();
        },
        false);
    UpdateAllViews();
}

// The rebuild forgets what every wire carried; the drivers still hold their levels, so
// the wires show them again instead of waiting for the next change of their driver.
void CTavexDoc::ShowWireLevels() {
    for (CComponent* child : m_pLevel->m_children) {
        auto* wire = KindCast<CWire>(child);
        // KindCast gives null for a child that is no wire; a wire without inputs has no driver to
        // ask.
        if (wire == nullptr || wire->m_inputs.empty()) {
            continue;
        }
        const int level = wire->m_inputs.front()->GetLevel();
        // As the wire's own evaluation does: an undefined level is never shown.
        if (level != LEVEL_UNDEFINED) {
            wire->SetLastLevel(level);
        }
    }
}

bool CTavexDoc::CanPackIc() const {
    // Only the topmost level can be packed. This test stands before the cache, which holds just
    // the answer of CanPack: -1 unknown, 0 no, 1 yes.
    if (m_pLevel->m_pParent != nullptr) {
        return false;
    }
    if (m_nCanPack < 0) {
        m_nCanPack = m_pLevel->CanPack() ? 1 : 0;
    }
    return m_nCanPack == 1;
}

void CTavexDoc::PackIc() {
    if (!CanPackIc()) {
        return;
    }
    // The circuit gains ports and a new topmost component; Pack links them itself.
    Apply(
        CHANGE_LINKS,
        [this] {
            // The old root is not destroyed but becomes the IC, so it is not announced through
            // BeforeDestroy. Between release and AddChild no smart pointer owns it.
            std::unique_ptr<CComplexComponent> old = std::exchange(m_pRoot, NewRoot());
            SetLevel(m_pRoot.get());
            CComplexComponent* ic = old.release();
            ic->Pack(m_pRoot.get());
            m_pRoot->AddChild(ic);
            ic->Offset(50, 50);
        },
        false);
}
