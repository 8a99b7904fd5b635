/*
 * Passes the document's requests for feedback on to Qt: wait cursor, message boxes, the list of
 * read errors, repainting and a progress bar. Windows open over the parent given at construction,
 * and the two callbacks carry repaints and the modified flag to whoever built the object. The read
 * progress spans several calls: the first ReadProgress creates the bar, later ones move it, and
 * EndReadProgress destroys it so that the next opening starts afresh.
 */
#include "app/qt/qtdocumentui.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>

#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/prompter.h"
#include "editor/qt/readerrordlg.h"

CQtDocumentUi::CQtDocumentUi(QWidget* parent, std::function<void()> updateAllViews,
                             std::function<void(bool)> modifiedChanged)
    : m_pParent(parent),
      m_updateAllViews(std::move(updateAllViews)),
      m_modifiedChanged(std::move(modifiedChanged)) {}

CQtDocumentUi::~CQtDocumentUi() = default;

void CQtDocumentUi::BeginWaitCursor() {
    // Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtDocumentUi::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

void CQtDocumentUi::ShowMessage(const std::string& text) {
    ShowAppMessage(m_pParent, FromAnsi(text), QMessageBox::Warning);
}

void CQtDocumentUi::ShowReadErrors(const std::string& errors) {
    ShowFileReadErrors(errors, std::string());
}

void CQtDocumentUi::ShowFileReadErrors(const std::string& errors, const std::string& file) {
    CReadErrorDlg dialog(errors, FromAnsi(file), m_pParent);
    CPrompter::Current().Run(dialog);
}

void CQtDocumentUi::UpdateAllViews() {
    if (m_updateAllViews) {
        m_updateAllViews();
    }
}

void CQtDocumentUi::ModifiedChanged(bool modified) {
    if (m_modifiedChanged) {
        m_modifiedChanged(modified);
    }
}

namespace {

// The bar counts in thousandths: a file's size in bytes does not fit its int range.
constexpr int kProgressSteps = 1000;

}  // namespace

bool CQtDocumentUi::ReadProgress(std::uintmax_t done, std::uintmax_t size) {
    if (!m_pReadProgress) {
        m_pReadProgress = std::make_unique<QProgressDialog>(
            QStringLiteral("Öffnen …"), QStringLiteral("Abbrechen"), 0, kProgressSteps, m_pParent);
        m_pReadProgress->setWindowTitle(QApplication::applicationDisplayName());
        m_pReadProgress->setWindowModality(Qt::WindowModal);
        m_pReadProgress->setMinimumDuration(500);
        // Otherwise reaching the maximum would reset and hide the dialog before EndReadProgress.
        m_pReadProgress->setAutoReset(false);
        m_pReadProgress->setAutoClose(false);
        m_pReadProgress->setValue(0);
    }
    // Capping `done` at `size` keeps the value within 0 to 1000: 300 of 1200 bytes give 250. An
    // empty file counts as finished, which also avoids a division by zero.
    const auto value =
        size > 0 ? static_cast<int>(std::min<std::uintmax_t>(done, size) * kProgressSteps / size)
                 : kProgressSteps;
    // A modal dialog's setValue also lets the cancel button's click through.
    m_pReadProgress->setValue(value);
    // Asked after setValue, which may just have handled the click; false reports that the user
    // cancelled.
    return !m_pReadProgress->wasCanceled();
}

void CQtDocumentUi::EndReadProgress() {
    m_pReadProgress.reset();
}
