#include "document/tavexdoc.h"

#include <utility>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "document/documentui.h"
#include "fileformat/ansipath.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "model/xmlwriter.h"
#include "settings/settingsstore.h"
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
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CDocumentUi* m_pUi;
};

}  // namespace

CTavexDoc::CTavexDoc(CSettingsStore* store, CDocumentUi* ui)
    : m_pStore(store),
      m_pUi(ui),
      m_pRoot(NewRoot()),
      m_pLevel(m_pRoot.get()),
      m_history(m_pLevel),
      m_nEventLimit(DEFAULT_EVENT_LIMIT) {
    if (m_pStore != nullptr && m_pStore->CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY)) {
        const auto grid =
            m_pStore->QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE);
        m_bGrid = grid.has_value() && *grid != 0;
        const auto limit =
            m_pStore->QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE);
        if (limit.has_value() && *limit != 0) {
            m_nEventLimit = *limit;
        }
    }
}

CTavexDoc::~CTavexDoc() {
    if (m_pStore != nullptr && m_pStore->CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY)) {
        m_pStore->SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE,
                                m_bGrid ? 1u : 0u);
    }
}

std::unique_ptr<CComplexComponent> CTavexDoc::NewRoot() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

void CTavexDoc::SetBeforeDestroy(CBeforeDestroy beforeDestroy) {
    m_beforeDestroy = beforeDestroy;
    m_history.SetBeforeDestroy(std::move(beforeDestroy));
}

void CTavexDoc::UpdateAllViews() {
    if (m_pUi != nullptr) {
        m_pUi->UpdateAllViews();
    }
}

void CTavexDoc::SetLevel(CComplexComponent* level) {
    m_pLevel = level;
    m_history.Reset(level);
}

void CTavexDoc::ReplaceTree(std::unique_ptr<CComplexComponent> root) {
    SetLevel(root.get());
    std::unique_ptr<CComplexComponent> old = std::exchange(m_pRoot, std::move(root));
    if (m_beforeDestroy) {
        m_beforeDestroy({old.get()});
    }
}

void CTavexDoc::SetModifiedFlag(bool modified) {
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

bool CTavexDoc::OnOpenDocument(const std::filesystem::path& path) {
    CWaitCursor wait(m_pUi);
    CReadCircuitResult read;
    bool cancelled = false;
    const bool readable = ReadCircuitFile(
        path.string(), read,
        [this](std::uintmax_t done, std::uintmax_t size) {
            return m_pUi == nullptr || m_pUi->ReadProgress(done, size);
        },
        cancelled);
    if (m_pUi != nullptr) {
        m_pUi->EndReadProgress();
    }
    if (cancelled) {
        // The user chose to stop: the document stays as it was, with nothing to report.
        return false;
    }
    if (!readable) {
        if (m_pUi != nullptr) {
            m_pUi->ShowMessage("Die Datei \"" + PathToAnsi(path) +
                               "\" konnte nicht ge\xF6"
                               "ffnet werden.");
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
    ReplaceTree(std::move(read.root));
    if (!read.errors.empty() && m_pUi != nullptr) {
        m_pUi->ShowReadErrors(read.errors);
    }
    m_bReadErrors = !read.errors.empty();
    SetModifiedFlag(false);
    UpdateAllViews();
    return true;
}

bool CTavexDoc::OnSaveDocument(const std::filesystem::path& path) {
    CWaitCursor wait(m_pUi);
    if (!ReplaceFileContents(path, SavedText())) {
        if (m_pUi != nullptr) {
            m_pUi->ShowMessage("Die Datei \"" + PathToAnsi(path) +
                               "\" konnte nicht gespeichert werden.");
        }
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

std::string CTavexDoc::SavedText() const {
    return ToCrLf(DocumentToXml(m_pRoot.get()));
}

void CTavexDoc::StepInto(CComplexComponent* ic) {
    SetLevel(ic->StepInto());
    UpdateAllViews();
}

bool CTavexDoc::CanLeaveIc() const {
    return m_pLevel->m_pParent != nullptr;
}

void CTavexDoc::LeaveIc() {
    if (!CanLeaveIc()) {
        return;
    }
    SetLevel(static_cast<CComplexComponent*>(m_pLevel->Repack()));
    UpdateAllViews();
}

bool CTavexDoc::CanPackIc() const {
    return m_pLevel->m_pParent == nullptr && m_pLevel->CanPack();
}

void CTavexDoc::PackIc() {
    if (!CanPackIc()) {
        return;
    }
    std::unique_ptr<CComplexComponent> old = std::exchange(m_pRoot, NewRoot());
    SetLevel(m_pRoot.get());
    CComplexComponent* ic = old.release();
    ic->Pack(m_pRoot.get());
    m_pRoot->AddChild(ic);
    ic->Offset(50, 50);
}
