#include "app/qt/qtdocumentui.h"

#include <QApplication>
#include <QMessageBox>

#include "editor/qt/codepage.h"
#include "editor/qt/readerrordlg.h"

CQtDocumentUi::CQtDocumentUi(QWidget* parent, std::function<void()> updateAllViews)
    : m_pParent(parent), m_updateAllViews(std::move(updateAllViews)) {}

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
