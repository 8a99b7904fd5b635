/*
 * Lets a user view and change the words of a memory, and records the result as one document
 * change. The model holds the words without the zeros at the end, turns table cells into addresses
 * and back, and checks typed hex. The dialog wraps it with jump, fill, load and save, which parse
 * or read first and touch the model only when that succeeded. All of this works on a copy of the
 * words. The free function at the end runs the dialog, compares its words with the device's and
 * records an action only when they differ.
 */
#include "editor/qt/memoryeditordlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <ostream>

#include "components/librarydevice.h"
#include "components/memoryloader.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/prompter.h"
#include "fileformat/ansipath.h"
#include "fileformat/replacingfile.h"
#include "sim/busvalue.h"

namespace {

const char kFileFilter[] =
    "Speicherdateien (*.hex;*.ihx;*.bin;*.txt)|*.hex;*.ihx;*.bin;*.txt|"
    "Alle Dateien (*.*)|*.*||";

// Pads with zeros on the left but never cuts: 0xAB with 4 digits gives "00AB", and with 1 digit
// still "AB".
QString Hex(std::uint64_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Rounds up to whole digits: 8 bits give (8+3)/4 = 2 digits, 9 bits give 12/4 = 3.
int HexDigits(int bits) {
    return (bits + 3) / 4;
}

}  // namespace

// The words may come in any length and with bits beyond the width; Trim brings them into the form
// the other methods count on.
CMemoryWordsModel::CMemoryWordsModel(const CLibrarySettings& settings,
                                     std::vector<std::uint64_t> words, QObject* parent)
    : QAbstractTableModel(parent), m_settings(settings), m_words(std::move(words)) {
    Trim();
}

// Restores the rules for m_words after a change: no more words than the memory has, no bits above
// the data width, and no 0 as the last word. Two equal contents therefore have equal vectors,
// which EditMemoryContents needs for its comparison.
void CMemoryWordsModel::Trim() {
    if (m_words.size() > WordCount())
        m_words.resize(WordCount());
    // Masking has to come before the zeros are dropped, since it can turn a word into 0: with 4
    // bits, a last word of 0x10 becomes 0 and must go too.
    const std::uint64_t mask = WidthMask(m_settings.width);
    for (std::uint64_t& word : m_words) word &= mask;
    while (!m_words.empty() && m_words.back() == 0) m_words.pop_back();
}

// Rounds up, so a memory smaller than one row still gets one: 4 words at 16 per row give (4+15)/16
// = 1. A valid parent is a cell, and cells of a table have no children.
int CMemoryWordsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>((WordCount() + m_nPerRow - 1) / m_nPerRow);
}

// A memory smaller than a row shows only its own words as columns. The word count is a power of
// two, so with 8 or 16 per row no cell lies past the end of the memory.
int CMemoryWordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::uint64_t>(m_nPerRow, WordCount()));
}

// An address past the held words reads as 0, because Trim drops only zeros there.
std::uint64_t CMemoryWordsModel::Word(std::uint64_t address) const {
    return address < m_words.size() ? m_words[address] : 0;
}

// Inverse of the address sum in data and setData: at 16 per row, address 0x25 is row 2, column 5.
// An address outside the memory gives an invalid index.
QModelIndex CMemoryWordsModel::IndexOf(std::uint64_t address) const {
    if (address >= WordCount())
        return {};
    return index(static_cast<int>(address / m_nPerRow), static_cast<int>(address % m_nPerRow));
}

// Display and edit role give the same text, so the cell editor opens with the full zero-padded
// word.
QVariant CMemoryWordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The row is widened to 64 bits before the multiplication, so the product is not formed in
    // int.
    const std::uint64_t address =
        static_cast<std::uint64_t>(index.row()) * m_nPerRow + static_cast<unsigned>(index.column());
    return Hex(Word(address), HexDigits(m_settings.width));
}

// Both outputs are exclusive: value is written only on success, why only on failure. Empty text
// fails in the conversion.
bool CMemoryWordsModel::ParseHex(const QString& text, int bits, std::uint64_t* value,
                                 QString* why) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    const std::uint64_t parsed = trimmed.toULongLong(&ok, 16);
    // Signs are refused by hand, so that a number is plain digits and "-1" can never stand for a
    // large word.
    if (!ok || trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-'))) {
        *why = QStringLiteral("\"%1\" ist keine Hexzahl.").arg(trimmed);
        return false;
    }
    // Any bit above the allowed width refuses the number instead of cutting it: "1FF" at 8 bits
    // leaves 0x100 and fails, "0FF" passes.
    if ((parsed & ~WidthMask(bits)) != 0) {
        *why = QStringLiteral("%1 ist breiter als %2 Bit.").arg(trimmed).arg(bits);
        return false;
    }
    *value = parsed;
    return true;
}

// A refused text leaves the word as it was and sends the reason through the refused signal, which
// the dialog shows in its status line.
bool CMemoryWordsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    std::uint64_t word = 0;
    QString why;
    if (!ParseHex(value.toString(), m_settings.width, &word, &why)) {
        emit refused(why);
        return false;
    }
    const std::uint64_t address =
        static_cast<std::uint64_t>(index.row()) * m_nPerRow + static_cast<unsigned>(index.column());
    // The address lies past the held words. Typing 0 there changes nothing and counts as taken;
    // any other word makes the vector grow up to it, with zeros in between.
    if (address >= m_words.size()) {
        if (word == 0)
            return true;
        m_words.resize(address + 1, 0);
    }
    m_words[address] = word;
    // Needed when the last held word has just become 0. Only this one cell is reported as changed,
    // since the words dropped read as 0 before and after.
    Trim();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CMemoryWordsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// Column headers are offsets and row headers the address of the first word, so the two add up to a
// cell's address: at 16 per row and 10 address bits, row 2 shows "020" and column 10 shows "+A".
QVariant CMemoryWordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QStringLiteral("+") + Hex(static_cast<unsigned>(section), 1);
    return Hex(static_cast<std::uint64_t>(section) * m_nPerRow, HexDigits(m_settings.addressBits));
}

// Row and column counts both change, so the model is reset. Indexes from before are void
// afterwards; who wants to keep a position must save its address first.
void CMemoryWordsModel::SetWordsPerRow(int words) {
    beginResetModel();
    m_nPerRow = words;
    endResetModel();
}

// Trim runs inside the reset, so the view never reads words that are too many or too wide.
void CMemoryWordsModel::SetWords(std::vector<std::uint64_t> words) {
    beginResetModel();
    m_words = std::move(words);
    Trim();
    endResetModel();
}

// The caller must keep `to` below WordCount, because the vector grows to `to` + 1 before Trim
// runs.
void CMemoryWordsModel::Fill(std::uint64_t from, std::uint64_t to, std::uint64_t value) {
    value &= WidthMask(m_settings.width);
    // Filling with 0 needs no growth: with 4 words held, zeros for 2 to 9 write only words 2 and
    // 3, and the loop stops at the end of the vector. Trim then drops them.
    if (value != 0 && m_words.size() <= to)
        m_words.resize(to + 1, 0);
    for (std::uint64_t a = from; a <= to && a < m_words.size(); ++a) m_words[a] = value;
    Trim();
    // Reports the whole table as changed rather than working out which cells the range covers.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The model is created before the widgets, with the dialog as its parent, so Qt deletes it
// together with the dialog.
CMemoryEditorDlg::CMemoryEditorDlg(const CLibrarySettings& settings,
                                   std::vector<std::uint64_t> words, const QString& what,
                                   const std::filesystem::path& folder, QWidget* parent)
    : QDialog(parent),
      m_pModel(new CMemoryWordsModel(settings, std::move(words), this)),
      m_folder(folder) {
    ApplyDialogFont(this);
    setWindowTitle(QStringLiteral("Speicherinhalt bearbeiten"));
    auto* heading = new QLabel(QStringLiteral("%1: %2 Wörter zu %3 Bit")
                                   .arg(what)
                                   .arg(m_pModel->WordCount())
                                   .arg(settings.width),
                               this);
    m_pTable = new QTableView(this);
    m_pTable->setModel(m_pModel);
    // Rows of one height: the view never measures the million rows of a large memory.
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Wide enough for a word's digits, and for at least two characters, as the column headers such
    // as "+F" need two even when the data has 4 bits or fewer.
    m_pTable->horizontalHeader()->setDefaultSectionSize(
        m_pTable->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
            std::max(2, HexDigits(settings.width)) +
        12);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);

    m_pPerRow = new QComboBox(this);
    m_pPerRow->addItem(QStringLiteral("8"), 8);
    m_pPerRow->addItem(QStringLiteral("16"), 16);
    // Entry 1 is 16, the model's own starting value. It is chosen before the signal is connected,
    // so no reset happens here.
    m_pPerRow->setCurrentIndex(1);
    // Keeps the current word current across the change. The address must be worked out with the
    // old row length, before SetWordsPerRow: row 2, column 5 at 16 per row is address 37, which at
    // 8 per row becomes row 4, column 5.
    connect(m_pPerRow, &QComboBox::currentIndexChanged, this, [this] {
        const QModelIndex current = m_pTable->currentIndex();
        const std::uint64_t address =
            current.isValid()
                ? static_cast<std::uint64_t>(current.row()) * m_pModel->GetWordsPerRow() +
                      static_cast<unsigned>(current.column())
                : 0;
        m_pModel->SetWordsPerRow(m_pPerRow->currentData().toInt());
        m_pTable->setCurrentIndex(m_pModel->IndexOf(address));
    });
    m_pAddress = new QLineEdit(this);
    // Six hex digits cover 24 address bits.
    m_pAddress->setMaxLength(6);
    auto* go = new QPushButton(QStringLiteral("Gehe zu Adresse"), this);
    connect(go, &QPushButton::clicked, this, [this] { GoTo(m_pAddress->text()); });
    connect(m_pAddress, &QLineEdit::returnPressed, this, [this] { GoTo(m_pAddress->text()); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Wörter je Zeile"), this));
    top->addWidget(m_pPerRow);
    top->addStretch();
    top->addWidget(m_pAddress);
    top->addWidget(go);

    m_pStatus = new QLabel(this);
    connect(m_pModel, &CMemoryWordsModel::refused, m_pStatus, &QLabel::setText);

    auto* fill = new QPushButton(QStringLiteral("Füllen …"), this);
    auto* load = new QPushButton(QStringLiteral("Laden …"), this);
    auto* save = new QPushButton(QStringLiteral("Speichern …"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ok->setDefault(true);
    connect(fill, &QPushButton::clicked, this, &CMemoryEditorDlg::AskFill);
    connect(load, &QPushButton::clicked, this, &CMemoryEditorDlg::AskLoad);
    connect(save, &QPushButton::clicked, this, &CMemoryEditorDlg::AskSave);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fill);
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(m_pTable);
    layout->addWidget(m_pStatus);
    layout->addLayout(buttons);
    // At least wide enough for 16 columns, with 120 more for the row headers and the frame.
    resize(DialogSize(360, 260).expandedTo(
        QSize(m_pTable->horizontalHeader()->defaultSectionSize() * 16 + 120, 360)));
}

// Compares the whole visible text, including the " …" of some buttons; null when no button
// matches.
QPushButton* CMemoryEditorDlg::GetButton(const QString& text) const {
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Parsing against the address bits also proves that the address is inside the memory, so IndexOf
// gives a valid index: with 8 address bits, "FF" passes and "100" is refused.
bool CMemoryEditorDlg::GoTo(const QString& text) {
    std::uint64_t address = 0;
    QString why;
    if (!CMemoryWordsModel::ParseHex(text, m_pModel->GetAddressBits(), &address, &why)) {
        m_pStatus->setText(QStringLiteral("Keine Adresse des Speichers: ") + why);
        return false;
    }
    const QModelIndex index = m_pModel->IndexOf(address);
    m_pTable->setCurrentIndex(index);
    m_pTable->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_pStatus->clear();
    return true;
}

// Nothing is filled unless all three texts are good. The checks stop at the first bad one, so the
// status line gives the reason for that one.
bool CMemoryEditorDlg::Fill(const QString& from, const QString& to, const QString& value) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t word = 0;
    QString why;
    const int addressBits = m_pModel->GetAddressBits();
    if (!CMemoryWordsModel::ParseHex(from, addressBits, &first, &why) ||
        !CMemoryWordsModel::ParseHex(to, addressBits, &last, &why) ||
        !CMemoryWordsModel::ParseHex(value, m_pModel->GetDataBits(), &word, &why)) {
        m_pStatus->setText(why);
        return false;
    }
    // Together with the width checks above, this gives the model's Fill the ordered range within
    // the memory that it requires.
    if (last < first) {
        m_pStatus->setText(QStringLiteral("Die Adresse \"bis\" liegt vor \"von\"."));
        return false;
    }
    m_pModel->Fill(first, last, word);
    m_pStatus->clear();
    return true;
}

void CMemoryEditorDlg::AskFill() {
    QDialog ask(this);
    ApplyDialogFont(&ask);
    ask.setWindowTitle(QStringLiteral("Füllen"));
    auto* from = new QLineEdit(QStringLiteral("0"), &ask);
    from->setObjectName(QStringLiteral("von"));
    // The proposed range is the whole memory: with 10 address bits, 0 to 3FF.
    auto* to = new QLineEdit(Hex(m_pModel->WordCount() - 1, 1), &ask);
    to->setObjectName(QStringLiteral("bis"));
    auto* value = new QLineEdit(QStringLiteral("0"), &ask);
    value->setObjectName(QStringLiteral("wert"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Von Adresse (hex)"), from);
    form->addRow(QStringLiteral("Bis Adresse (hex)"), to);
    form->addRow(QStringLiteral("Wert (hex)"), value);
    auto* ok = new QPushButton(QStringLiteral("OK"), &ask);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &ask);
    connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(&ask);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog and its fields live until this method returns, so the texts can still be read
    // after it closed. If Fill refuses them, the reason stands in the editor's status line.
    if (CPrompter::Current().Run(ask) == QDialog::Accepted)
        Fill(from->text(), to->text(), value->text());
}

// The file is read into a separate vector, so a file that fails leaves the table as it was. A good
// one replaces all words, and SetWords trims them.
bool CMemoryEditorDlg::LoadFile(const std::filesystem::path& path) {
    // Only the two sizes of the memory are set; everything else keeps its default.
    CLibrarySettings settings;
    settings.addressBits = m_pModel->GetAddressBits();
    settings.width = m_pModel->GetDataBits();
    std::vector<std::uint64_t> words;
    std::string error;
    if (!ReadMemoryFile(path, settings, words, error)) {
        ShowAppMessage(this, FromAnsi(MemoryFileMessage(PathToAnsi(path.filename()), error, true)),
                       QMessageBox::Warning);
        return false;
    }
    m_pModel->SetWords(std::move(words));
    return true;
}

// The contents are built completely in memory before the file is opened, and the form written
// depends on the path.
bool CMemoryEditorDlg::SaveFile(const std::filesystem::path& path) {
    const CMemoryShape shape{m_pModel->GetAddressBits(), m_pModel->GetDataBits()};
    const std::string bytes =
        WriteMemoryWords(m_pModel->GetWords(), MemoryFileKindForSaving(path), shape);
    CReplacingFile file(path);
    std::ostream out(&file);
    if (file.IsOpen())
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The order matters: Commit is reached only when the file opened and the stream took every
    // byte, so a failed write is never committed.
    if (!file.IsOpen() || !out || !file.Commit()) {
        ShowAppMessage(this,
                       QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.")
                           .arg(FromAnsi(PathToAnsi(path.filename()))),
                       QMessageBox::Warning);
        return false;
    }
    return true;
}

void CMemoryEditorDlg::AskLoad() {
    // The "/" at the end makes the proposal a folder without a file name; with no folder known,
    // nothing is proposed.
    const std::string proposed = m_folder.empty() ? std::string() : PathToAnsi(m_folder) + "/";
    if (const auto path = RunFileDialog(this, false, "hex", proposed, kFileFilter))
        LoadFile(*path);
}

void CMemoryEditorDlg::AskSave() {
    const std::string proposed =
        (m_folder.empty() ? std::string() : PathToAnsi(m_folder) + "/") + "speicher.hex";
    if (const auto path = RunFileDialog(this, true, "hex", proposed, kFileFilter))
        SaveFile(*path);
}

// The device itself is not written here: the new words go only into the recorded action. False
// means cancelled or unchanged.
bool EditMemoryContents(QWidget* parent, CTavexDoc* doc, CLibraryDevice* memory,
                        const std::filesystem::path& folder) {
    CMemoryEditorDlg dialog(memory->GetSettings(), memory->m_state.memory,
                            FromAnsi(memory->Info().title), folder, parent);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    // The dialog's words have no zeros at the end, so the device's must lose theirs before the
    // comparison. Otherwise {5, 0, 0} against {5} would record a change although nobody edited
    // anything.
    std::vector<std::uint64_t> before = memory->m_state.memory;
    while (!before.empty() && before.back() == 0) before.pop_back();
    if (dialog.GetWords() == before)
        return false;
    doc->Record(CEditAction::SetMemory(memory, dialog.GetWords()));
    return true;
}
