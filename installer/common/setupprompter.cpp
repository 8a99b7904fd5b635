/*
 * Gives the setup its two ways of speaking to the user: modal message boxes that wait for a click,
 * or printed lines that wait for nobody. Run sits in the base class, so both variants execute
 * dialogs modally through it.
 */
#include "installer/common/setupprompter.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

int CSetupPrompter::Run(QDialog& dialog) {
    return dialog.exec();
}

void CMessageBoxPrompter::Inform(const QString& text, const QString& caption) {
    QMessageBox::information(m_parent, caption, text, QMessageBox::Ok);
}

bool CMessageBoxPrompter::Ask(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    // The buttons speak German whatever translations the toolkit finds.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.setDefaultButton(QMessageBox::Yes);
    // Return takes the default Yes; closing the box with Escape yields No and so counts as a
    // refusal.
    return box.exec() == QMessageBox::Yes;
}

void CUnattendedPrompter::Inform(const QString& text, const QString& caption) {
    QTextStream(stdout) << caption << ": " << text << Qt::endl;
}

bool CUnattendedPrompter::Ask(const QString& text, const QString& caption) {
    QTextStream(stdout) << caption << ": " << text << " Ja" << Qt::endl;
    return true;
}
