/*
 * Builds a fixed-size dialog for a clock's two times and its name, and writes the times back once
 * the name passes its check. The constructor fills the fields from the clock, and MakeSpin makes
 * both time fields alike. Until accept() succeeds the clock is untouched; the name then goes only
 * into the dialog's own string, where the caller fetches it. The clock is held by plain pointer
 * and must outlive the dialog.
 */
#include "editor/qt/clockdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "components/iodevice.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/textfielddlg.h"

CClockDlg::CClockDlg(CIoDevice* clock, QWidget* parent)
    : QDialog(parent), m_pClock(clock), m_strName(clock->GetName()) {
    setWindowTitle(QStringLiteral("Taktgeber "));
    ApplyDialogFont(this);
    // In pixels this is 168 by 130, converted from dialog units.
    setFixedSize(DialogSize(112, 80));
    // Each field and its up-down control form one spin box.
    m_pLow = MakeSpin(IDC_LOW_SPIN, clock->m_nLowTime, DialogRect(39, 6, 48, 12));
    m_pHigh = MakeSpin(IDC_HIGH_SPIN, clock->m_nHighTime, DialogRect(39, 24, 48, 12));
    auto* lowLabel = new QLabel(QStringLiteral("Low-Time"), this);
    lowLabel->setGeometry(DialogRect(3, 6, 32, 8));
    lowLabel->setBuddy(m_pLow);
    auto* highLabel = new QLabel(QStringLiteral("High-Time"), this);
    highLabel->setGeometry(DialogRect(3, 27, 33, 8));
    highLabel->setBuddy(m_pHigh);
    m_pName = new QLineEdit(FromAnsi(m_strName), this);
    m_pName->setObjectName(QString::number(IDC_CLOCK_NAME));
    m_pName->setGeometry(DialogRect(39, 42, 70, 12));
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setGeometry(DialogRect(3, 44, 32, 8));
    nameLabel->setBuddy(m_pName);
    // Widens a label whose text needs more room than its rectangle gives; it never narrows one,
    // and the height stays.
    for (QLabel* label : {lowLabel, highLabel, nameLabel}) {
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
    m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_pCancel->setGeometry(DialogRect(3, 63, 50, 14));
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setGeometry(DialogRect(60, 63, 50, 14));
    m_pOk->setDefault(true);
    // Goes through the override below, so OK closes the dialog only with an acceptable name.
    connect(m_pOk, &QPushButton::clicked, this, &CClockDlg::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CClockDlg::reject);
    setTabOrder(m_pLow, m_pHigh);
    setTabOrder(m_pHigh, m_pName);
    setTabOrder(m_pName, m_pCancel);
    setTabOrder(m_pCancel, m_pOk);
    m_pLow->setFocus();
}

QSpinBox* CClockDlg::MakeSpin(int id, int value, const QRect& geometry) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::number(id));
    // The range is set before the value, so a stored time outside it is clamped: 20 shows as 50,
    // and OK would then store 50.
    spin->setRange(CLOCK_TIME_MIN, CLOCK_TIME_MAX);
    spin->setValue(value);
    spin->setGeometry(geometry);
    return spin;
}

void CClockDlg::accept() {
    // The name is checked before anything is stored, so a refusal leaves both the times and the
    // old name as they were.
    const QString refusal = CTextFieldDlg::Refusal(m_pName->text(), 0);
    if (!refusal.isEmpty()) {
        ShowAppMessage(this, refusal, QMessageBox::Warning);
        // The dialog stays open with the refused text selected, ready to be typed over.
        m_pName->selectAll();
        m_pName->setFocus();
        return;
    }
    m_strName = ToAnsi(m_pName->text());
    m_pClock->m_nLowTime = m_pLow->value();
    m_pClock->m_nHighTime = m_pHigh->value();
    QDialog::accept();
}
