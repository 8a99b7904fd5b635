/*
 * Builds two modal input dialogs, one for the settings of a part and one for a bus value. Each
 * fills its widgets from the constructor's arguments and keeps its result in a member that changes
 * only in accept, so after a cancel the getters still return what was passed in. OK reaches those
 * overrides through MakeButtons; refused input leads to a warning and an early return, which keeps
 * the dialog open. In CPartDlg a null name field or format box means that the part has no such
 * setting.
 */
#include "editor/qt/partdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/pinnamedlg.h"
#include "editor/qt/textfielddlg.h"
#include "sim/busformat.h"
#include "sim/busvalue.h"

namespace {

// OK first, as the other dialogs of the editor have it, and "Abbrechen".
QDialogButtonBox* MakeButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection ends in the override of the dialog passed in,
    // where the input is checked before the dialog closes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

bool IsPin(ComponentKind kind) {
    return kind == ComponentKind::INPUT_PIN || kind == ComponentKind::OUTPUT_PIN;
}

QString TitleOf(const CPartSettings& settings) {
    if (IsPin(settings.kind))
        return QStringLiteral("Name des Pins");
    if (!settings.hasName)
        return QStringLiteral("Gatter");
    return QStringLiteral("Name");
}

}  // namespace

CPartDlg::CPartDlg(const CPartSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_nMaxLength(IsPin(settings.kind) ? PIN_NAME_MAX_LENGTH : 0),
      m_pWidth(new QSpinBox(this)) {
    setWindowTitle(TitleOf(settings));
    ApplyDialogFont(this);
    auto* form = new QFormLayout(this);
    if (settings.hasName) {
        m_pName = new QLineEdit(FromAnsi(settings.name), this);
        m_pName->setObjectName(QString::number(IDC_PART_NAME));
        // setMaxLength cuts text that is already longer, so the limit is widened for an existing
        // name: five characters give max(3, 5) = 5 and show in full. accept still passes the limit
        // of 3 to Refusal.
        if (m_nMaxLength > 0)
            m_pName->setMaxLength(std::max<int>(m_nMaxLength, m_pName->text().size()));
        m_pName->setMinimumWidth(DialogRect(0, 0, 123, 15).width());
        form->addRow(QStringLiteral("&Name"), m_pName);
    }
    m_pWidth->setObjectName(QString::number(IDC_PART_WIDTH));
    // The range goes in before the value because setValue clamps to the current range; a width of
    // 0 would show as 1.
    m_pWidth->setRange(1, MAX_BUS_WIDTH);
    m_pWidth->setValue(settings.width);
    m_pWidth->setSuffix(QStringLiteral(" Bit"));
    form->addRow(QStringLiteral("&Breite"), m_pWidth);
    if (settings.kind == ComponentKind::NUMBER_DISPLAY) {
        m_pFormat = new QComboBox(this);
        m_pFormat->setObjectName(QString::number(IDC_PART_FORMAT));
        // In the order of the FORMAT_ numbers.
        m_pFormat->addItems({QStringLiteral("Dezimal ohne Vorzeichen"),
                             QStringLiteral("Hexadezimal"),
                             QStringLiteral("Dezimal mit Vorzeichen"), QStringLiteral("Binär")});
        // The index serves as the format number here and in accept, 0 for the first entry and 3
        // for the last, so reordering the entries would change what existing numbers mean.
        m_pFormat->setCurrentIndex(settings.format);
        form->addRow(QStringLiteral("&Anzeige"), m_pFormat);
    }
    form->addRow(MakeButtons(this));
    if (m_pName != nullptr) {
        m_pName->selectAll();
        m_pName->setFocus();
    } else {
        m_pWidth->selectAll();
        m_pWidth->setFocus();
    }
}

void CPartDlg::accept() {
    if (m_pName != nullptr) {
        // The name is checked before anything is stored, so a refusal leaves m_settings as it was.
        const QString refusal = CTextFieldDlg::Refusal(m_pName->text(), m_nMaxLength);
        if (!refusal.isEmpty()) {
            ShowAppMessage(this, refusal, QMessageBox::Warning);
            m_pName->selectAll();
            m_pName->setFocus();
            return;
        }
        m_settings.name = ToAnsi(m_pName->text());
    }
    m_settings.width = m_pWidth->value();
    if (m_pFormat != nullptr)
        m_settings.format = m_pFormat->currentIndex();
    QDialog::accept();
}

CBusValueDlg::CBusValueDlg(int width, const std::string& text, QWidget* parent)
    : QDialog(parent), m_nWidth(width), m_strText(text), m_pField(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Wert"));
    ApplyDialogFont(this);
    auto* form = new QFormLayout(this);
    m_pField->setObjectName(QString::number(IDC_TEXT_FIELD));
    m_pField->setText(FromAnsi(text));
    m_pField->setMinimumWidth(DialogRect(0, 0, 123, 15).width());
    m_pField->setToolTip(QStringLiteral("Dezimal, hexadezimal (0x1F) oder binär (0b0101)"));
    form->addRow(QStringLiteral("&Wert (%1 Bit)").arg(width), m_pField);
    form->addRow(MakeButtons(this));
    m_pField->selectAll();
    m_pField->setFocus();
}

void CBusValueDlg::accept() {
    const std::string text = ToAnsi(m_pField->text());
    // The result serves only as a test against the width; what is kept is the typed text, so 0x1F
    // stays 0x1F and does not become 31.
    if (!ParseBusNumber(text, m_nWidth)) {
        ShowAppMessage(this,
                       QStringLiteral("Geben Sie bitte eine Zahl von %1 Bit ein: dezimal, "
                                      "hexadezimal (0x1F) oder binär (0b0101).")
                           .arg(m_nWidth),
                       QMessageBox::Warning);
        m_pField->selectAll();
        m_pField->setFocus();
        return;
    }
    m_strText = text;
    QDialog::accept();
}
