#include "app/qt/qtdocumentui.h"

#include <QApplication>
#include <QMessageBox>

#include "editor/qt/codepage.h"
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
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), FromAnsi(text),
                    QMessageBox::Ok, m_pParent);
    box.exec();
}

void CQtDocumentUi::ShowReadErrors(const std::string& errors) {
    CReadErrorDlg dialog(errors, m_pParent);
    dialog.exec();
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
