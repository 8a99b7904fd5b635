/*
 * Runs a one-line text entry in which the entered text replaces the stored one only after passing
 * a check. OK leads to accept, which asks Refusal for a reason. An empty reason stores the text
 * and closes the dialog; any other goes to Refuse, which shows it and returns the user to the
 * field.
 */
#include "editor/qt/textfielddlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"

namespace {

const QString FORBIDDEN_CHARACTERS = QStringLiteral("\"<>");

}  // namespace

CTextFieldDlg::CTextFieldDlg(const QString& title, QSize size, int maxLength,
                             const std::string& text, QWidget* parent)
    : QDialog(parent),
      m_pField(new QLineEdit(this)),
      m_pOk(new QPushButton(QStringLiteral("OK"), this)),
      m_nMaxLength(maxLength),
      m_strText(text) {
    setWindowTitle(title);
    ApplyDialogFont(this);
    setFixedSize(DialogSize(size.width(), size.height()));
    m_pField->setObjectName(QString::number(IDC_TEXT_FIELD));
    m_pField->setGeometry(DialogRect(3, 3, 123, 15));
    m_pOk->setGeometry(DialogRect(129, 3, 50, 15));
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CTextFieldDlg::accept);

    m_pField->setText(FromAnsi(text));
    if (m_nMaxLength > 0) {
        // Like the limit of an edit control: typing stops at the limit, while a longer text
        // from a file stays visible until the user shortens it.
        auto applyLimit = [this] {
            // The limit shrinks with the text but not below the allowed length: with 8 allowed and
            // 12 present it is 12, after two deletions 10, and from 8 down it stays 8.
            m_pField->setMaxLength(std::max<int>(m_nMaxLength, m_pField->text().size()));
        };
        // Has to follow setText, since QLineEdit cuts a text that is longer than its maximum
        // length.
        applyLimit();
        connect(m_pField, &QLineEdit::textChanged, this, applyLimit);
    }
    m_pField->selectAll();
    m_pField->setFocus();
}

// The length is tested first, so a text that breaks both rules gets the length message.
QString CTextFieldDlg::Refusal(const QString& text, int maxLength) {
    if (maxLength > 0 && text.size() > maxLength)
        return QStringLiteral("Geben Sie bitte nicht mehr als %1 Zeichen ein.").arg(maxLength);
    for (const QChar c : text) {
        if (FORBIDDEN_CHARACTERS.contains(c))
            return QStringLiteral("Das Zeichen „%1“ ist nicht erlaubt.").arg(c);
    }
    return {};
}

void CTextFieldDlg::accept() {
    const QString text = m_pField->text();
    const QString refusal = Refusal(text, m_nMaxLength);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return;
    }
    m_strText = ToAnsi(text);
    QDialog::accept();
}

void CTextFieldDlg::Refuse(const QString& message) {
    ShowAppMessage(this, message, QMessageBox::Warning);
    m_pField->selectAll();
    m_pField->setFocus();
}
