/*
 * Tests the settings dialog for library parts by building it from a kind entry and a part's
 * settings, then working its widgets from code. The mask in the kind entry decides which fields
 * exist, and accessors for missing widgets return null. Typed values reach GetSettings only
 * through an accept() that passes the checks. Messages and file dialogs go to a CScriptedPrompter,
 * which has to be alive when the dialog asks.
 */
#include "editor/qt/librarydlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "library/librarycatalog.h"
#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

// A kind entry with every field, as a memory with a counter's settings would have.
CLibraryKindInfo Everything(int kind = LIB_COUNTER) {
    CLibraryKindInfo info;
    // The kind matters beside the mask: for a multiplexer or demultiplexer the number of inputs
    // becomes a choice list instead of a spin box.
    info.kind = kind;
    info.title = "Alles";
    info.settings = SETTING_WIDTH | SETTING_INPUTS | SETTING_SELECT | SETTING_ADDRESS |
                    SETTING_TARGET | SETTING_EDGE | SETTING_SIGNED | SETTING_DIRECTION |
                    SETTING_MAXIMUM | SETTING_FILE;
    return info;
}

// The label texts of the form's rows and the check boxes' texts, in order.
QStringList FieldTexts(const CLibraryDlg& dialog) {
    QStringList texts;
    // Relies on the dialog's top layout being a QFormLayout; with another layout the cast gives
    // null.
    auto* form = qobject_cast<QFormLayout*>(dialog.layout());
    for (int row = 0; row < form->rowCount(); ++row) {
        // A check box spans both columns and has no label item, so its own text is taken instead.
        // Spanning rows that hold something else, such as buttons, add nothing to the list.
        if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole))
            texts << qobject_cast<QLabel*>(label->widget())->text();
        else if (QLayoutItem* span = form->itemAt(row, QFormLayout::SpanningRole))
            if (auto* box = qobject_cast<QCheckBox*>(span->widget()))
                texts << box->text();
    }
    return texts;
}

class LibraryDlgTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

}  // namespace

// Each field shows exactly when its bit is in the kind's mask.
TEST_F(LibraryDlgTest, FieldsFollowTheKindsSettingsMask) {
    // The order is that of the form's rows, since the full dialog is compared with this list as a
    // whole. SETTING_FILE stands twice because it brings both the file name and the check box for
    // loading at the start.
    const struct {
        unsigned bit;
        const char* label;
    } fields[] = {
        {SETTING_WIDTH, "Breite (Bit)"},        {SETTING_INPUTS, "Eingänge"},
        {SETTING_SELECT, "Auswahlbits"},        {SETTING_ADDRESS, "Adressbits"},
        {SETTING_TARGET, "Zielbreite (Bit)"},   {SETTING_EDGE, "Flanke"},
        {SETTING_SIGNED, "vorzeichenbehaftet"}, {SETTING_DIRECTION, "abwärts zählen"},
        {SETTING_MAXIMUM, "Höchstwert"},        {SETTING_FILE, "Datei"},
        {SETTING_FILE, "Beim Start laden"},
    };
    CLibraryPartSettings part;
    const CLibraryKindInfo all = Everything();
    CLibraryDlg full(all, nullptr, part, QString());
    QStringList expected{"Name"};
    for (const auto& field : fields) expected << QString::fromUtf8(field.label);
    EXPECT_EQ(FieldTexts(full), expected);
    EXPECT_EQ(full.windowTitle(), "Alles");
    EXPECT_NE(full.GetMemoryButtons(), nullptr) << "the place for the words' editor";
    EXPECT_EQ(full.GetBrowseButton()->text(), "Durchsuchen …");

    // One bit at a time, and every kind of the catalog.
    std::vector<CLibraryKindInfo> kinds = LibraryKinds();
    // Adds one entry for each row of the table, so the file bit is tried twice.
    for (const auto& field : fields) {
        CLibraryKindInfo one = Everything();
        one.settings = field.bit;
        kinds.push_back(one);
    }
    for (const CLibraryKindInfo& info : kinds) {
        part.kind = info.kind;
        CLibraryDlg dialog(info, nullptr, part, QString());
        const QStringList shown = FieldTexts(dialog);
        // Looks for missing fields as well as surplus ones: a mask of SETTING_EDGE alone must show
        // "Flanke" and none of the other ten texts.
        for (const auto& field : fields)
            EXPECT_EQ(shown.contains(QString::fromUtf8(field.label)),
                      (info.settings & field.bit) != 0)
                << info.title << " " << field.label;
        // The memory buttons depend on the address bit, not on the file bit.
        EXPECT_EQ(dialog.GetMemoryButtons() != nullptr, (info.settings & SETTING_ADDRESS) != 0);
    }
}

TEST_F(LibraryDlgTest, OkTakesEveryFieldAndCancelKeepsTheSettings) {
    CLibraryPartSettings part;
    part.kind = LIB_COUNTER;
    part.name = "Zaehler";
    CLibraryDlg dialog(Everything(), nullptr, part, QString());
    EXPECT_EQ(dialog.GetNameField()->text(), "Zaehler");
    EXPECT_EQ(dialog.GetWidthSpin()->maximum(), 64);
    EXPECT_EQ(dialog.GetInputsSpin()->minimum(), 2);
    EXPECT_EQ(dialog.GetInputsSpin()->maximum(), 32);
    EXPECT_EQ(dialog.GetAddressSpin()->maximum(), 24);
    EXPECT_EQ(dialog.GetMaximumField()->text(), "") << "0 is all ones, shown empty";
    EXPECT_EQ(dialog.GetEdgeBox()->currentText(), "steigend");
    dialog.GetNameField()->setText("Z1");
    dialog.GetWidthSpin()->setValue(8);
    dialog.GetInputsSpin()->setValue(12);
    dialog.GetSelectSpin()->setValue(3);
    dialog.GetAddressSpin()->setValue(10);
    dialog.GetTargetSpin()->setValue(32);
    // Index 0 is the rising edge checked above, so index 1 selects the falling one.
    dialog.GetEdgeBox()->setCurrentIndex(1);
    dialog.GetSignedBox()->setChecked(true);
    dialog.GetDownBox()->setChecked(true);
    // Hexadecimal input is accepted: 0x3b is 3 * 16 + 11 = 59, which fits the width of 8 set
    // above.
    dialog.GetMaximumField()->setText("0x3b");
    dialog.GetFileField()->setText("prog.hex");
    dialog.GetLoadAtStartBox()->setChecked(true);
    // Rejecting leaves the settings as they were but keeps what the widgets hold, so the accept()
    // below can still take the same input.
    dialog.reject();
    EXPECT_EQ(dialog.GetSettings().name, "Zaehler");
    EXPECT_EQ(dialog.GetSettings().settings, CLibrarySettings{});

    CScriptedPrompter prompter;
    dialog.accept();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CLibrarySettings& s = dialog.GetSettings().settings;
    EXPECT_EQ(dialog.GetSettings().name, "Z1");
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.inputs, 12);
    EXPECT_EQ(s.selectBits, 3);
    EXPECT_EQ(s.addressBits, 10);
    EXPECT_EQ(s.targetWidth, 32);
    EXPECT_TRUE(s.fallingEdge);
    EXPECT_TRUE(s.signedValues);
    EXPECT_TRUE(s.countDown);
    EXPECT_EQ(s.maximum, 59u);
    EXPECT_EQ(s.file, "prog.hex");
    EXPECT_TRUE(s.loadAtStart);
}

TEST_F(LibraryDlgTest, AMaximumThatIsNoNumberOfTheWidthIsRefused) {
    // The width is 4 in each case, so numbers from 1 to 15 are taken. 16 needs a fifth bit, and a
    // typed 0 is refused although an empty or blank field is stored as 0.
    const struct {
        const char* typed;
        bool taken;
        std::uint64_t maximum;
    } cases[] = {
        {"", true, 0},    {"  ", true, 0}, {"15", true, 15},   {"0b101", true, 5},
        {"16", false, 0}, {"0", false, 0}, {"zehn", false, 0}, {"-1", false, 0},
    };
    for (const auto& c : cases) {
        CLibraryPartSettings part;
        part.settings.width = 4;
        CLibraryDlg dialog(Everything(), nullptr, part, QString());
        dialog.GetMaximumField()->setText(c.typed);
        // A new prompter for each case, so the messages checked below belong to this case alone.
        CScriptedPrompter prompter;
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.taken) << c.typed;
        EXPECT_EQ(prompter.messages.empty(), c.taken) << c.typed;
        // A refusal shows exactly one message, which names the width of 4 bits as the limit.
        if (c.taken)
            EXPECT_EQ(dialog.GetSettings().settings.maximum, c.maximum) << c.typed;
        else
            EXPECT_EQ(prompter.Texts(),
                      QStringList{"Der Höchstwert ist leer (alle Bits 1) oder eine Zahl von 1 "
                                  "bis 4 Bit."})
                << c.typed;
    }
}

TEST_F(LibraryDlgTest, MultiplexerInputsAreAChoiceOfPowersOfTwo) {
    for (int kind : {LIB_MULTIPLEXER, LIB_DEMULTIPLEXER}) {
        CLibraryKindInfo info = Everything(kind);
        info.settings = SETTING_WIDTH | SETTING_INPUTS;
        CLibraryPartSettings part;
        part.settings.inputs = 8;
        CLibraryDlg dialog(info, nullptr, part, QString());
        // The spin box is missing for these kinds; the combo box takes its place.
        EXPECT_EQ(dialog.GetInputsSpin(), nullptr);
        QComboBox* choice = dialog.GetInputsChoice();
        ASSERT_NE(choice, nullptr);
        QStringList items;
        for (int i = 0; i < choice->count(); ++i) items << choice->itemText(i);
        EXPECT_EQ(items, (QStringList{"2", "4", "8", "16"}));
        EXPECT_EQ(choice->currentText(), "8");
        // Index i stands for 2 to the power i + 1, so index 3 is 16.
        choice->setCurrentIndex(3);
        dialog.accept();
        EXPECT_EQ(dialog.GetSettings().settings.inputs, 16);
    }
}

TEST_F(LibraryDlgTest, ABrowsedFileIsNamedRelativeToTheCircuitsFolder) {
    const QString folder = QDir::tempPath() + "/schaltungen";
    // Files beside or below the circuit keep the rest of their path, and a neighbouring folder is
    // reached through "..". Without a circuit folder there is nothing to be relative to, so the
    // absolute path stays.
    const struct {
        QString circuitFolder;
        QString chosen;
        QString field;
    } cases[] = {
        {folder, folder + "/prog.hex", "prog.hex"},
        {folder, folder + "/daten/rom.bin", "daten/rom.bin"},
        {folder, QDir::tempPath() + "/anderswo/a.hex", "../anderswo/a.hex"},
        {QString(), "/abs/a.hex", "/abs/a.hex"},
    };
    for (const auto& c : cases) {
        CLibraryPartSettings part;
        CLibraryDlg dialog(Everything(), nullptr, part, c.circuitFolder);
        CScriptedPrompter prompter;
        // One answer is queued for two clicks: the first uses it up, and the second finds none,
        // which counts as cancelling.
        prompter.files << c.chosen;
        dialog.GetBrowseButton()->click();
        EXPECT_EQ(dialog.GetFileField()->text(), c.field) << c.chosen.toStdString();
        // Cancelling the file dialog keeps the name.
        dialog.GetBrowseButton()->click();
        EXPECT_EQ(dialog.GetFileField()->text(), c.field);
        // Both clicks must have asked, and the entry read next must exist.
        ASSERT_EQ(prompter.fileDialogs.size(), 2u);
        EXPECT_FALSE(prompter.fileDialogs[0].question.save);
    }
}

TEST_F(LibraryDlgTest, OnlyAMemoryOffersTheContentsEditor) {
    // The loop's list needs elements of one type, so the single constant is converted to unsigned
    // to match the combined mask.
    for (unsigned mask : {SETTING_WIDTH | SETTING_ADDRESS, unsigned{SETTING_WIDTH}}) {
        // The kind is a ROM in both rounds, so only the address bit in the mask can make the
        // difference.
        CLibraryKindInfo info = Everything(LIB_ROM);
        info.settings = mask;
        CLibraryPartSettings part;
        CLibraryDlg dialog(info, nullptr, part, QString());
        QWidget* parentSeen = nullptr;
        // The callback only records the parent it is given. It can be set even when the dialog has
        // no contents button.
        dialog.SetContentsEditor([&parentSeen](QWidget* parent) { parentSeen = parent; });
        const bool memory = (mask & SETTING_ADDRESS) != 0;
        ASSERT_EQ(dialog.GetContentsButton() != nullptr, memory);
        if (!memory)
            continue;
        EXPECT_EQ(dialog.GetContentsButton()->text(), "Speicherinhalt bearbeiten …");
        dialog.GetContentsButton()->click();
        // The dialog passes itself as the parent for the editor's window.
        EXPECT_EQ(parentSeen, &dialog);
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    }
}
