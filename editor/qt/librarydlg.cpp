/*
 * Builds a form whose rows depend on a bit mask, and copies the fields back into a settings record
 * when the dialog is accepted. A field pointer that stays null means the kind lacks that setting,
 * so the pointers made by the constructor tell accept() what to read. accept() checks first and
 * works on a local copy, so a refused or cancelled dialog leaves the stored settings as they came
 * in. The button for a memory's words is added after construction and acts outside this OK path.
 */
#include "editor/qt/librarydlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "components/librarydevice.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/prompter.h"
#include "editor/qt/textfielddlg.h"
#include "library/selection.h"
#include "sim/busformat.h"
#include "sim/busvalue.h"

namespace {

// A multiplexer's data inputs are a power of two.
constexpr int kChoiceInputs[] = {2, 4, 8, 16};

// For these kinds the input count is picked from kChoiceInputs; other kinds with inputs get a spin
// box.
bool InputsAreAChoice(int kind) {
    return kind == LIB_MULTIPLEXER || kind == LIB_DEMULTIPLEXER;
}

// The range must come before the value, because a spin box clamps the value to the range it has at
// that moment. A stored 40 with a range of 2 to 32 shows as 32, and accept() then stores 32.
QSpinBox* MakeSpin(QWidget* parent, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

}  // namespace

// The whole incoming record is kept in m_settings, including settings that get no row here, so
// accept() can pass those on unchanged.
CLibraryDlg::CLibraryDlg(const CLibraryKindInfo& info, CLibraryDevice* device,
                         const CLibraryPartSettings& settings, const QString& circuitFolder,
                         QWidget* parent)
    : QDialog(parent), m_pDevice(device), m_settings(settings), m_circuitFolder(circuitFolder) {
    const unsigned mask = info.settings;
    const CLibrarySettings& s = settings.settings;
    setWindowTitle(QString::fromUtf8(info.title));
    ApplyDialogFont(this);
    auto* form = new QFormLayout(this);

    m_pName = new QLineEdit(FromAnsi(settings.name), this);
    m_pName->setMinimumWidth(DialogRect(0, 0, 123, 15).width());
    form->addRow(QStringLiteral("Name"), m_pName);
    // From here on a row is built only when its bit is set in the mask; otherwise the pointer
    // keeps its null from the class definition.
    if ((mask & SETTING_WIDTH) != 0) {
        m_pWidth = MakeSpin(this, 1, MAX_BUS_WIDTH, s.width);
        form->addRow(QStringLiteral("Breite (Bit)"), m_pWidth);
    }
    if ((mask & SETTING_INPUTS) != 0) {
        if (InputsAreAChoice(info.kind)) {
            m_pInputsChoice = new QComboBox(this);
            // The number is stored as the item's data too, so accept() reads it back without
            // parsing the text. If no entry matches, the box stays on its first one, 2.
            for (int inputs : kChoiceInputs) {
                m_pInputsChoice->addItem(QString::number(inputs), inputs);
                // Another number from a file shows as the one the part works with.
                if (inputs == SelectionChannels(s))
                    m_pInputsChoice->setCurrentIndex(m_pInputsChoice->count() - 1);
            }
            form->addRow(QStringLiteral("Eingänge"), m_pInputsChoice);
        } else {
            m_pInputs = MakeSpin(this, 2, 32, s.inputs);
            form->addRow(QStringLiteral("Eingänge"), m_pInputs);
        }
    }
    if ((mask & SETTING_SELECT) != 0) {
        m_pSelect = MakeSpin(this, 1, 6, s.selectBits);
        form->addRow(QStringLiteral("Auswahlbits"), m_pSelect);
    }
    if ((mask & SETTING_ADDRESS) != 0) {
        m_pAddress = MakeSpin(this, 1, 24, s.addressBits);
        form->addRow(QStringLiteral("Adressbits"), m_pAddress);
    }
    if ((mask & SETTING_TARGET) != 0) {
        m_pTarget = MakeSpin(this, 1, MAX_BUS_WIDTH, s.targetWidth);
        form->addRow(QStringLiteral("Zielbreite (Bit)"), m_pTarget);
    }
    if ((mask & SETTING_EDGE) != 0) {
        m_pEdge = new QComboBox(this);
        m_pEdge->addItems({QStringLiteral("steigend"), QStringLiteral("fallend")});
        // The index carries the meaning: accept() reads 1 as the falling edge, so the order of the
        // two texts must not change.
        m_pEdge->setCurrentIndex(s.fallingEdge ? 1 : 0);
        form->addRow(QStringLiteral("Flanke"), m_pEdge);
    }
    if ((mask & SETTING_SIGNED) != 0) {
        m_pSigned = new QCheckBox(QStringLiteral("vorzeichenbehaftet"), this);
        m_pSigned->setChecked(s.signedValues);
        form->addRow(m_pSigned);
    }
    if ((mask & SETTING_DIRECTION) != 0) {
        m_pDown = new QCheckBox(QStringLiteral("abwärts zählen"), this);
        m_pDown->setChecked(s.countDown);
        form->addRow(m_pDown);
    }
    if ((mask & SETTING_MAXIMUM) != 0) {
        // A stored 0 means all ones and shows as an empty field; accept() turns the empty field
        // back into 0.
        m_pMaximum = new QLineEdit(s.maximum == 0 ? QString() : QString::number(s.maximum), this);
        m_pMaximum->setToolTip(
            QStringLiteral("Dezimal, hexadezimal (0x1F) oder binär (0b0101); leer: alle Bits 1"));
        form->addRow(QStringLiteral("Höchstwert"), m_pMaximum);
    }
    if ((mask & SETTING_FILE) != 0) {
        m_pFile = new QLineEdit(FromAnsi(s.file), this);
        m_pFile->setToolTip(QStringLiteral("Relativ zum Ordner der Schaltung"));
        m_pBrowse = new QPushButton(QStringLiteral("Durchsuchen …"), this);
        connect(m_pBrowse, &QPushButton::clicked, this, &CLibraryDlg::Browse);
        auto* row = new QHBoxLayout;
        row->addWidget(m_pFile, 1);
        row->addWidget(m_pBrowse);
        form->addRow(QStringLiteral("Datei"), row);
        m_pLoadAtStart = new QCheckBox(QStringLiteral("Beim Start laden"), this);
        m_pLoadAtStart->setChecked(s.loadAtStart);
        form->addRow(m_pLoadAtStart);
    }
    // The row starts empty; its existence is what lets SetContentsEditor() add a button.
    if ((mask & SETTING_ADDRESS) != 0) {
        // The words are the device's own: the buttons here act on them at once.
        m_pMemoryButtons = new QHBoxLayout;
        form->addRow(m_pMemoryButtons);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // accept() is virtual, so this reaches the override below and its checks, although the pointer
    // names QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The old name is selected, so typing replaces it at once.
    m_pName->selectAll();
    m_pName->setFocus();
}

// Does nothing for a kind without the memory row. A second call is ignored as well, so the first
// `edit` stays in use and the button is not doubled.
void CLibraryDlg::SetContentsEditor(std::function<void(QWidget*)> edit) {
    if (m_pMemoryButtons == nullptr || m_pContents != nullptr)
        return;
    m_pContents = new QPushButton(QStringLiteral("Speicherinhalt bearbeiten …"), this);
    connect(m_pContents, &QPushButton::clicked, this,
            [this, edit = std::move(edit)] { edit(this); });
    m_pMemoryButtons->addWidget(m_pContents);
    m_pMemoryButtons->addStretch(1);
}

// Puts the chosen file's name into the field; the settings change only in accept(). With the
// folder /c/circuits, /c/circuits/rom/a.hex becomes rom/a.hex, and /c/rom/a.hex becomes
// ../rom/a.hex.
void CLibraryDlg::Browse() {
    CFileQuestion question;
    question.caption = QStringLiteral("Speicherdatei wählen");
    question.nameFilter = QStringLiteral("Speicherdateien (*.hex *.txt *.bin);;Alle Dateien (*)");
    // An empty path would mean the program's working directory here, so `folder` is used below
    // only when m_circuitFolder is known.
    const QDir folder(m_circuitFolder);
    // filePath() joins a relative name to the folder and returns an absolute one as it is, so both
    // forms lead the file dialog to the right place.
    if (!m_pFile->text().isEmpty())
        question.proposed =
            m_circuitFolder.isEmpty() ? m_pFile->text() : folder.filePath(m_pFile->text());
    const std::optional<QString> chosen = CPrompter::Current().ChooseFile(this, question);
    if (!chosen)
        return;
    // Beside the circuit or below it, the name is kept relative, so the two move together.
    m_pFile->setText(m_circuitFolder.isEmpty()
                         ? *chosen
                         : QDir::fromNativeSeparators(folder.relativeFilePath(*chosen)));
}

// Checks the name and the maximum, then gathers the fields that exist. The base class is called
// only at the end, so each early return leaves the dialog open for a correction.
void CLibraryDlg::accept() {
    // Shows the reason, then moves the focus to the field at fault and selects its text, ready to
    // be typed over.
    const auto refuse = [this](QWidget* field, const QString& text) {
        ShowAppMessage(this, text, QMessageBox::Warning);
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
    };
    // An empty refusal means that the name is accepted.
    const QString refusal = CTextFieldDlg::Refusal(m_pName->text(), 0);
    if (!refusal.isEmpty()) {
        refuse(m_pName, refusal);
        return;
    }
    // Starts from the incoming settings, so those without a field keep their values.
    CLibrarySettings s = m_settings.settings;
    if (m_pWidth != nullptr)
        s.width = m_pWidth->value();
    if (m_pMaximum != nullptr) {
        // The width has to be read before this point: the number is parsed against the width just
        // entered, not the one the dialog opened with. An empty field skips the parser and gives
        // 0.
        const std::string text = ToAnsi(m_pMaximum->text().trimmed());
        const std::optional<std::uint64_t> maximum =
            text.empty() ? std::optional<std::uint64_t>(0) : ParseBusNumber(text, s.width);
        // 0 stands for all ones in the file, so it is written as an empty field.
        if (!maximum || (!text.empty() && *maximum == 0)) {
            refuse(m_pMaximum,
                   QStringLiteral("Der Höchstwert ist leer (alle Bits 1) oder eine Zahl von 1 "
                                  "bis %1 Bit.")
                       .arg(s.width));
            return;
        }
        s.maximum = *maximum;
    }
    // At most one of the two input fields exists, so these assignments cannot overwrite each
    // other.
    if (m_pInputs != nullptr)
        s.inputs = m_pInputs->value();
    if (m_pInputsChoice != nullptr)
        s.inputs = m_pInputsChoice->currentData().toInt();
    if (m_pSelect != nullptr)
        s.selectBits = m_pSelect->value();
    if (m_pAddress != nullptr)
        s.addressBits = m_pAddress->value();
    if (m_pTarget != nullptr)
        s.targetWidth = m_pTarget->value();
    if (m_pEdge != nullptr)
        s.fallingEdge = m_pEdge->currentIndex() == 1;
    if (m_pSigned != nullptr)
        s.signedValues = m_pSigned->isChecked();
    if (m_pDown != nullptr)
        s.countDown = m_pDown->isChecked();
    // The check box is created together with the file field, so one test covers both.
    if (m_pFile != nullptr) {
        s.file = ToAnsi(m_pFile->text().trimmed());
        s.loadAtStart = m_pLoadAtStart->isChecked();
    }
    // Nothing can be refused any more, so name and settings are stored together for GetSettings().
    // The name keeps its outer spaces, unlike the file and the maximum.
    m_settings.name = ToAnsi(m_pName->text());
    m_settings.settings = s;
    QDialog::accept();
}
