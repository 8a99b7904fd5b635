#include "app/qt/qtdocumentui.h"

#include <QApplication>

#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/prompter.h"
#include "editor/qt/readerrordlg.h"

CQtDocumentUi::CQtDocumentUi(QWidget* parent, std::function<void()> updateAllViews,
                             std::function<void(bool)> modifiedChanged)
    : m_pParent(parent),
      m_updateAllViews(std::move(updateAllViews)),
      m_modifiedChanged(std::move(modifiedChanged)) {}

void CQtDocumentUi::BeginWaitCursor() {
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
