#include "installer/common/setupprompter.h"

#include <QMessageBox>
#include <QTextStream>

void CMessageBoxPrompter::Inform(const QString& text, const QString& caption) {
    QMessageBox::information(m_parent, caption, text, QMessageBox::Ok);
}

bool CMessageBoxPrompter::Ask(const QString& text, const QString& caption) {
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void CUnattendedPrompter::Inform(const QString& text, const QString& caption) {
    QTextStream(stdout) << caption << ": " << text << Qt::endl;
}

bool CUnattendedPrompter::Ask(const QString& text, const QString& caption) {
    QTextStream(stdout) << caption << ": " << text << " Ja" << Qt::endl;
    return true;
}
