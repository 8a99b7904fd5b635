/*
 * Edits the properties of a splitter, a constant or a tunnel in one dialog, with the rows chosen
 * by the kind of part. The text field serves all three, holding the bit ranges, the hexadecimal
 * value or the name. The constructor and accept must choose between the kinds in the same way,
 * because accept reads the boxes created for that kind. The part itself is written to only in
 * accept, after the input has passed its checks, so cancelling leaves it unchanged.
 */
#include "editor/qt/buspartdlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "components/constant.h"
#include "components/iodevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/textfielddlg.h"
#include "model/outputport.h"
#include "sim/busvalue.h"

CBusPartDlg::CBusPartDlg(CComponent* part, QWidget* parent) : QDialog(parent), m_pPart(part) {
    ApplyDialogFont(this);
    auto* form = new QFormLayout;
    m_pText = new QLineEdit(this);
    auto* splitter = KindCast<CSplitter>(part);
    const bool constant = part->GetKind() == ComponentKind::CONSTANT;
    // A tunnel gets no width box, and just a splitter gets the box for its ends, so code outside
    // those branches must not use them.
    if (splitter != nullptr || constant) {
        m_pWidth = new QSpinBox(this);
        m_pWidth->setRange(1, MAX_BUS_WIDTH);
        form->addRow(QStringLiteral("Breite (Bit)"), m_pWidth);
    }
    if (splitter != nullptr) {
        setWindowTitle(QStringLiteral("Verteiler"));
        // Narrows the range set above, as a splitter takes at least two bits.
        m_pWidth->setRange(2, MAX_BUS_WIDTH);
        m_pWidth->setValue(splitter->GetBusWidth());
        m_pEnds = new QSpinBox(this);
        m_pEnds->setRange(1, MAX_BUS_WIDTH);
        m_pEnds->setValue(static_cast<int>(splitter->GetEnds().size()));
        form->addRow(QStringLiteral("Anzahl Enden"), m_pEnds);
        m_pText->setText(FromAnsi(CSplitter::RangesToText(splitter->GetEnds())));
        m_pText->setToolTip(
            QStringLiteral("Die Bits jedes Endes, von oben nach unten, z. B. \"0-3 4-7\""));
        form->addRow(QStringLiteral("Bits je Ende"), m_pText);
        // Connected after both boxes have their values; otherwise filling them would replace the
        // part's own ranges with an even split.
        connect(m_pWidth, &QSpinBox::valueChanged, this, &CBusPartDlg::ShareEvenly);
        connect(m_pEnds, &QSpinBox::valueChanged, this, &CBusPartDlg::ShareEvenly);
    } else if (constant) {
        setWindowTitle(QStringLiteral("Konstante"));
        const auto* device = static_cast<CIoDevice*>(part);
        // A constant without an output counts as one bit wide.
        const int width = device->m_outputs.empty() ? 1 : device->m_outputs.front()->m_nWidth;
        m_pWidth->setValue(width);
        m_pText->setText(FromAnsi(ConstantText(device->m_nValue, width)));
        form->addRow(QStringLiteral("Wert (hex)"), m_pText);
    } else {
        setWindowTitle(QStringLiteral("Tunnel"));
        m_pText->setText(FromAnsi(part->GetName()));
        form->addRow(QStringLiteral("Name"), m_pText);
    }
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(m_pOk, &QPushButton::clicked, this, &CBusPartDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CBusPartDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(m_pOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_pText->setFocus();
    m_pText->selectAll();
}

void CBusPartDlg::ShareEvenly() {
    // Any change to the width or the number of ends discards ranges typed by hand, so those are
    // best entered last.
    m_pText->setText(FromAnsi(
        CSplitter::RangesToText(CSplitter::EvenRanges(m_pWidth->value(), m_pEnds->value()))));
}

void CBusPartDlg::accept() {
    const std::string text = ToAnsi(m_pText->text().trimmed());
    // Stays empty as long as the input is acceptable; any text in it stops the dialog from
    // closing.
    QString refusal;
    if (auto* splitter = KindCast<CSplitter>(m_pPart)) {
        std::vector<CBitRange> ends;
        // First the text has to parse into ranges, then these are checked against the chosen
        // width, and only then is the splitter configured.
        if (!CSplitter::RangesFromText(text, &ends)) {
            refusal =
                QStringLiteral("Die Bits je Ende sind Nummern oder Bereiche wie \"0-3 4 5-7\".");
        } else if (const std::string why = CSplitter::CheckRanges(m_pWidth->value(), ends);
                   !why.empty()) {
            refusal = FromAnsi(why);
        } else {
            splitter->Configure(m_pWidth->value(), ends);
        }
    } else if (m_pPart->GetKind() == ComponentKind::CONSTANT) {
        std::uint64_t value = 0;
        // The width comes from the box and not from the part, so a value is judged by the width it
        // is about to get.
        if (!ParseConstantText(text, m_pWidth->value(), &value)) {
            refusal = QStringLiteral("Der Wert ist keine Hexadezimalzahl mit höchstens %1 Bit.")
                          .arg(m_pWidth->value());
        } else {
            auto* device = static_cast<CIoDevice*>(m_pPart);
            SetConstant(device, m_pWidth->value(), value);
            device->FitSizeToPorts();
        }
    } else {
        // Tested after trimming, so a name of nothing but blanks counts as missing.
        refusal = text.empty() ? QStringLiteral("Ein Tunnel braucht einen Namen.")
                               : CTextFieldDlg::Refusal(m_pText->text(), 0);
        if (refusal.isEmpty())
            m_pPart->SetName(text);
    }
    // The dialog stays open with the text selected, ready to be typed over, and the part has not
    // been changed.
    if (!refusal.isEmpty()) {
        ShowAppMessage(this, refusal, QMessageBox::Warning);
        m_pText->selectAll();
        m_pText->setFocus();
        return;
    }
    QDialog::accept();
}
