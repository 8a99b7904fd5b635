#include "editor/qt/readerrordlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/qt/codepage.h"
#include "editor/qt/prompter.h"

CReadErrorDlg::CReadErrorDlg(const std::string& errors, const QString& file, QWidget* parent)
    : QDialog(parent),
      m_pFile(new QLabel(QDir::toNativeSeparators(file), this)),
      m_pText(new QPlainTextEdit(this)) {
    setWindowTitle(QString::fromLatin1(APP_TITLE));
    auto* layout = new QVBoxLayout(this);
    // The name may be copied to look for the file.
    m_pFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pFile->setTextFormat(Qt::PlainText);
    m_pFile->setVisible(!file.isEmpty());
    layout->addWidget(m_pFile);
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
