/*
 * Runs the memory editor without a user: a dialog is built from a memory shape, its words and a
 * title, then worked through its model, its address and fill functions, its files and its buttons,
 * and judged by GetWords and the status line. Addresses and values are typed in hex, and the words
 * come back without zeros at the end. Where a dialog would open another dialog or a message box, a
 * CScriptedPrompter created beforehand answers it. The last two tests follow accepted words into
 * the document and back out through undo.
 */
#include "editor/qt/memoryeditordlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "editor/qt/tavexviewwidget.h"
#include "settings/memorysettingsstore.h"
#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"
#include "tests/tempfoldertest.h"

namespace {

using Words = std::vector<std::uint64_t>;

// The address bits give the number of words as a power of two, the width gives the bits of one
// word: Shape(8, 12) is 256 words of three hex digits. The other settings keep their defaults.
CLibrarySettings Shape(int addressBits, int width) {
    CLibrarySettings settings;
    settings.addressBits = addressBits;
    settings.width = width;
    return settings;
}

TEST(MemoryEditorDlg, ShowsRowsOfHexWordsHeadedByTheirAddress) {
    EnsureQtApp();
    CMemoryEditorDlg dialog(Shape(8, 12), {0xABC, 0, 5}, "ROM");
    EXPECT_EQ(dialog.windowTitle(), "Speicherinhalt bearbeiten");
    CMemoryWordsModel& model = *dialog.GetModel();
    // 256 words at 16 to a row make 16 rows, and row 1 starts at address 16, which is hex 10.
    EXPECT_EQ(model.rowCount(), 16);
    EXPECT_EQ(model.columnCount(), 16);
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "10");
    EXPECT_EQ(model.headerData(15, Qt::Horizontal, Qt::DisplayRole).toString(), "+F");
    EXPECT_EQ(model.index(0, 0).data().toString(), "ABC");
    // Words are padded to the digits their width needs, so 5 in 12 bits reads "005".
    EXPECT_EQ(model.index(0, 2).data().toString(), "005");
    // The first choice is eight words to a row: 256 / 8 = 32 rows, and row 1 starts at 08.
    dialog.GetRowCombo()->setCurrentIndex(0);
    EXPECT_EQ(model.rowCount(), 32);
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "08");
    // A memory smaller than a row is one short row.
    CMemoryEditorDlg tiny(Shape(2, 1), {}, "RAM (synchron)");
    EXPECT_EQ(tiny.GetModel()->rowCount(), 1);
    EXPECT_EQ(tiny.GetModel()->columnCount(), 4);
    // No words were given, yet the cell shows 0: addresses past the end of the list read as zero.
    EXPECT_EQ(tiny.GetModel()->index(0, 3).data().toString(), "0");
}

TEST(MemoryEditorDlg, TypedWordsAreCheckedAgainstTheWidth) {
    EnsureQtApp();
    CMemoryEditorDlg dialog(Shape(4, 12), {1}, "ROM");
    CMemoryWordsModel& model = *dialog.GetModel();
    struct Case {
        const char* text;
        bool taken;
        const char* status;  // what the status line says when it is refused
    };
    // The cases run in order on one cell, so a refused text must leave the 7 of the second case
    // standing. 1000 is refused because it needs 13 bits, while fff just fills the 12.
    const Case cases[] = {
        {"fff", true, ""},
        {" 7 ", true, ""},
        {"1000", false, "1000 ist breiter als 12 Bit."},
        {"zz", false, "\"zz\" ist keine Hexzahl."},
        {"", false, "\"\" ist keine Hexzahl."},
        {"-1", false, "\"-1\" ist keine Hexzahl."},
    };
    for (const Case& c : cases) {
        // An accepted text is expected to leave the status line empty, so the refusal of the case
        // before must not linger.
        dialog.GetStatus()->clear();
        const QModelIndex cell = model.index(0, 3);
        const QString before = cell.data().toString();
        EXPECT_EQ(model.setData(cell, QString(c.text), Qt::EditRole), c.taken) << c.text;
        EXPECT_EQ(dialog.GetStatus()->text(), QString::fromUtf8(c.status)) << c.text;
        if (!c.taken) {
            EXPECT_EQ(cell.data().toString(), before) << c.text;
        }
    }
    EXPECT_EQ(dialog.GetWords(), (Words{1, 0, 0, 7}));
    model.setData(model.index(0, 3), QString("0"), Qt::EditRole);
    EXPECT_EQ(dialog.GetWords(), (Words{1})) << "zeros at the end are not held";
}

TEST(MemoryEditorDlg, GoesToAnAddressAndFillsARange) {
    EnsureQtApp();
    CMemoryEditorDlg dialog(Shape(8, 8), {}, "RAM (synchron)");
    dialog.GetAddressField()->setText("1f");
    dialog.GetButton("Gehe zu Adresse")->click();
    // 1f is 31 = 1 * 16 + 15, so row 1, column 15.
    EXPECT_EQ(dialog.GetTable()->currentIndex(), dialog.GetModel()->index(1, 15));
    // Hex 100 is 256, one past the last address. The refused jump leaves the current cell where it
    // was.
    EXPECT_FALSE(dialog.GoTo("100"));
    EXPECT_EQ(dialog.GetStatus()->text(),
              QString::fromUtf8("Keine Adresse des Speichers: 100 ist breiter als 8 Bit."));
    EXPECT_EQ(dialog.GetTable()->currentIndex(), dialog.GetModel()->index(1, 15));

    // Both ends belong to the range: 2 to 4 sets three words, and the gap before them is held as
    // zeros.
    EXPECT_TRUE(dialog.Fill("2", "4", "aa"));
    EXPECT_EQ(dialog.GetWords(), (Words{0, 0, 0xAA, 0xAA, 0xAA}));
    // Three separate reasons to refuse: the end lies before the start, the end is past the memory,
    // the value is wider than 8 bits.
    EXPECT_FALSE(dialog.Fill("4", "2", "1"));
    EXPECT_FALSE(dialog.Fill("0", "100", "1"));
    EXPECT_FALSE(dialog.Fill("0", "1", "100"));
    EXPECT_EQ(dialog.GetWords(), (Words{0, 0, 0xAA, 0xAA, 0xAA})) << "refused fills change nothing";
    // Through the button: the small dialog asks for the range and the value.
    CScriptedPrompter prompter;
    // The handler plays the user: it finds the fields by object name, fills them in and returns
    // the result the dialog is to end with.
    prompter.onDialog = [](QDialog& ask) {
        ask.findChild<QLineEdit*>("von")->setText("3");
        ask.findChild<QLineEdit*>("bis")->setText("FF");
        ask.findChild<QLineEdit*>("wert")->setText("0");
        return int(QDialog::Accepted);
    };
    dialog.GetButton(QString::fromUtf8("Füllen …"))->click();
    EXPECT_EQ(prompter.dialogs, QStringList{QString::fromUtf8("Füllen")});
    // Zeroing 3 to FF clears words 3 and 4, and the zeros at the end are dropped, which leaves
    // three words.
    EXPECT_EQ(dialog.GetWords(), (Words{0, 0, 0xAA}));
}

TEST(MemoryEditorDlg, CopesWithTheLargestMemory) {
    EnsureQtApp();
    CMemoryEditorDlg dialog(Shape(24, 64), {}, "RAM (synchron)");
    // 2^24 words at 16 to a row are 2^20 rows; the last row starts at (2^20 - 1) * 16, hex FFFFF0.
    EXPECT_EQ(dialog.GetModel()->rowCount(), 1 << 20);
    EXPECT_TRUE(dialog.GoTo("FFFFFF"));
    EXPECT_EQ(dialog.GetModel()->headerData((1 << 20) - 1, Qt::Vertical, Qt::DisplayRole),
              "FFFFF0");
    // With 64 bits the largest value fills the whole word. A limit computed by shifting 1 by the
    // width would be undefined in C++ at exactly this width.
    EXPECT_TRUE(dialog.Fill("FFFFFE", "FFFFFF", "FFFFFFFFFFFFFFFF"));
    // A word at the last address forces the full list, zeros included, which is 128 MiB of words.
    EXPECT_EQ(dialog.GetWords().size(), std::size_t{1} << 24);
    EXPECT_TRUE(dialog.Fill("0", "FFFFFF", "0"));
    EXPECT_TRUE(dialog.GetWords().empty());
}

class MemoryEditorFiles : public TempFolderTest {};

TEST_F(MemoryEditorFiles, SavesAndLoadsEachFormAndNamesTheLineOfABadFile) {
    EnsureQtApp();
    const Words words{0x12, 0, 0x34, 0x34, 0x34, 0x34, 0x34, 0xFF};
    // The extension picks the form of the file, both for saving and for loading.
    for (const char* name : {"a.hex", "a.ihx", "a.bin", "a.txt"}) {
        CMemoryEditorDlg dialog(Shape(4, 8), words, "ROM");
        ASSERT_TRUE(dialog.SaveFile(dir / name)) << name;
        // The second dialog starts with another word, so a load that reports success but changes
        // nothing is noticed.
        CMemoryEditorDlg other(Shape(4, 8), {9}, "ROM");
        ASSERT_TRUE(other.LoadFile(dir / name)) << name;
        EXPECT_EQ(other.GetWords(), words) << name;
    }
    // A run of equal words is written as count*value: five times 34 becomes "5*34".
    EXPECT_EQ(ReadBytes(dir / "a.hex"), "12 0 5*34 FF\n");
    EXPECT_EQ(ReadBytes(dir / "a.ihx").front(), ':');
    // Eight-bit words take one byte each, and the file ends with the last word held, not at the 16
    // the memory has room for.
    EXPECT_EQ(ReadBytes(dir / "a.bin").size(), words.size());

    WriteBytes(dir / "b.hex", "1\n2 3 ff\n100\n");
    CScriptedPrompter prompter;
    CMemoryEditorDlg dialog(Shape(4, 8), {9}, "ROM");
    EXPECT_FALSE(dialog.LoadFile(dir / "b.hex"));
    EXPECT_FALSE(dialog.LoadFile(dir / "fehlt.hex"));
    EXPECT_EQ(prompter.Texts(),
              (QStringList{
                  QString::fromUtf8("Datei \"b.hex\", Zeile 3: Wert 0x100 ist breiter als 8 Bit."),
                  "Datei \"fehlt.hex\" nicht gefunden."}));
    EXPECT_EQ(dialog.GetWords(), Words{9}) << "a failed load keeps the words";
    // Through the buttons, with the file dialogs answered.
    prompter.files << QString::fromStdString((dir / "c.bin").string())
                   << QString::fromStdString((dir / "a.hex").string());
    dialog.GetButton(QString::fromUtf8("Speichern …"))->click();
    EXPECT_EQ(ReadBytes(dir / "c.bin"), "\x09");
    dialog.GetButton(QString::fromUtf8("Laden …"))->click();
    EXPECT_EQ(dialog.GetWords(), words);
}

TEST(MemoryEditorDlg, OkRecordsTheNewWordsAsOneUndoStep) {
    EnsureQtApp();
    // The document is given a pointer to the store, so the store is declared first and outlives
    // it.
    CMemorySettingsStore store;
    CTavexDoc doc(&store);
    doc.OnNewDocument();
    doc.Record(CEditAction::InsertLibrary(LIB_RAM, {20, 20}));
    auto* ram = KindCast<CLibraryDevice>(doc.GetCurrentLevel()->m_children.back());
    ASSERT_NE(ram, nullptr);
    // Shape and words are set directly on the part, not through Record, so they add no undo step
    // of their own.
    ram->SetSettings(Shape(4, 8));
    ram->m_state.memory = {1, 2};
    CScriptedPrompter prompter;
    int result = QDialog::Accepted;
    // The result is captured by reference, so the same handler accepts the first run and cancels
    // the second.
    prompter.onDialog = [&result](QDialog& dialog) {
        static_cast<CMemoryEditorDlg&>(dialog).Fill("0", "0", "7");
        return result;
    };
    EXPECT_TRUE(EditMemoryContents(nullptr, &doc, ram));
    EXPECT_EQ(ram->m_state.memory, (Words{7, 2}));
    result = QDialog::Rejected;
    EXPECT_FALSE(EditMemoryContents(nullptr, &doc, ram));
    EXPECT_EQ(ram->m_state.memory, (Words{7, 2})) << "Abbrechen keeps the words";
    // A single undo restores the old words and leaves the part in place: the accepted run was one
    // step, and the cancelled one added none on top.
    doc.Undo();
    EXPECT_EQ(ram->m_state.memory, (Words{1, 2}));
    EXPECT_EQ(doc.GetCurrentLevel()->m_children.size(), 1u);
}

// The part's dialog offers the editor; its words change at once, as their own undo step, even
// when the part's dialog is then cancelled.
TEST(MemoryEditorDlg, ThePartsDialogOpensItOnThePartsWords) {
    EnsureQtApp();
    CTavexDoc doc(nullptr);
    doc.OnNewDocument();
    CTavexViewWidget widget(&doc);
    doc.Record(CEditAction::InsertLibrary(LIB_ROM, {20, 20}));
    auto* rom = KindCast<CLibraryDevice>(doc.GetCurrentLevel()->m_children.back());
    ASSERT_NE(rom, nullptr);
    rom->SetSettings(Shape(4, 8));
    CScriptedPrompter prompter;
    // This handler runs twice, one call inside the other: for the part's dialog it clicks the
    // button, which opens the editor and enters the handler again.
    prompter.onDialog = [](QDialog& dialog) {
        if (auto* editor = qobject_cast<CMemoryEditorDlg*>(&dialog)) {
            editor->Fill("1", "2", "C3");
            return int(QDialog::Accepted);
        }
        QPushButton* contents = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QString::fromUtf8("Speicherinhalt bearbeiten …"))
                contents = button;
        // ASSERT_NE returns without a value and cannot be used in a lambda that returns int, hence
        // the separate null check after it.
        EXPECT_NE(contents, nullptr);
        if (contents != nullptr)
            contents->click();
        return int(QDialog::Rejected);
    };
    CLibraryPartSettings settings;
    settings.kind = LIB_ROM;
    settings.settings = rom->GetSettings();
    // False because the outer dialog was cancelled, yet the words below have changed: the editor's
    // own acceptance already recorded them.
    EXPECT_FALSE(widget.RunLibraryDialog(rom, settings));
    EXPECT_EQ(prompter.dialogs.size(), 2);
    EXPECT_EQ(rom->m_state.memory, (Words{0, 0xC3, 0xC3}));
    doc.Undo();
    EXPECT_TRUE(rom->m_state.memory.empty());
}

}  // namespace
