#include "editor/qt/readerrordlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/qt/codepage.h"

CReadErrorDlg::CReadErrorDlg(const std::string& errors, QWidget* parent)
    : QDialog(parent), m_pText(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Dialogfeld"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Beim lesen der Datei gab es Fehler:"), this));
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines end in CR LF; the edit wants plain line feeds.
    m_pText->setPlainText(FromAnsi(errors).remove(QLatin1Char('\r')));
    layout->addWidget(m_pText, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // About 179 x 167 dialog units.
    resize(360, 330);
}
