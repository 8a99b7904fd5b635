/*
 * Drives the RAM and shift register dialogs with buttons, clicks and keys and checks what happens
 * to the device. A dialog edits the device it is given directly, so the tests read its cells, or
 * its text from DataFileText, right after each action. Save and load get their path from a
 * callback that UseFile installs: it returns `answer` and notes in `asked` whether a save was
 * wanted.
 */
#include "editor/qt/sequentialeditordlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/datafile.h"
#include "components/sequentialdevice.h"
#include "editor/qt/picturerender.h"
#include "editor/qt/ramdlg.h"
#include "editor/qt/shiftregisterdlg.h"
#include "fileformat/textfile.h"
#include "sim/level.h"
#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/editor/testfilepath.h"
#include "tests/qtapp.h"

namespace {

std::unique_ptr<CSequentialDevice> MakeDevice(int kind) {
    // Placed away from the dialog's drawing point, which must not matter.
    return std::make_unique<CSequentialDevice>(nullptr, CComponentFrame(500, 300), "X", kind);
}

// A point relative to the body that flips the cell `cell` of a device of `kind`.
QPoint PointOfCell(int kind, int* (*cell)(CSequentialDevice&)) {
    // Searches on a device of its own, so the one under test stays untouched. Each point of the
    // body is tried row by row until the wanted cell changes.
    auto probe = MakeDevice(kind);
    const CRect body = probe->GetRect();
    for (int y = 0; y < body.Height(); ++y) {
        for (int x = 0; x < body.Width(); ++x) {
            const int before = *cell(*probe);
            if (kind == SEQ_RAM ? probe->ToggleRamCellAt(x, y) : probe->ToggleShiftCellAt(x, y)) {
                if (*cell(*probe) != before)
                    return {x + 2, y + 2};
                // This point flipped some other cell, so the probe is cleared before the next
                // point is tried.
                probe->ClearContents();
            }
        }
    }
    // The failure does not stop the test; the caller goes on with the point (0, 0).
    ADD_FAILURE() << "no such cell";
    return {};
}

class SequentialEditor : public ::testing::Test {
protected:
    SequentialEditor() : path(TestFilePath(".txt")) { EnsureQtApp(); }
    // A path that does not exist only makes remove return false, so tests that write nothing need
    // no extra care.
    ~SequentialEditor() override { std::filesystem::remove(path); }

    void UseFile(CSequentialEditorDlg& dialog) {
        // `answer` is read when a button asks for a file, not here, so a test can still change or
        // reset it after this call.
        dialog.SetFileNameSource([this](bool save) {
            asked.push_back(save);
            return answer;
        });
    }
    std::string FileBytes() const {
        // Binary mode keeps the CR LF pairs as they are on disk, also where text mode would turn
        // them into LF.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stay declared before `answer`, which is initialized from it; members are initialized in
    // the order of their declaration.
    std::filesystem::path path;
    std::optional<std::filesystem::path> answer = path;
    std::vector<bool> asked;
};

TEST_F(SequentialEditor, RamDialogHasItsTitleAndButtons) {
    auto ram = MakeDevice(SEQ_RAM);
    CRamDlg dialog(ram.get());
    EXPECT_EQ(dialog.windowTitle(), "RAM");
    EXPECT_EQ(dialog.GetDrawingPosition(), QPoint(30, 40));
    const std::pair<int, QString> buttons[] = {{1, "OK"},    {2, "Abbrechen"},  {3, "Speichern"},
                                               {4, "Laden"}, {5, "Alle auf 0"}, {6, "Alle auf 1"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(dialog.GetButton(id), nullptr) << id;
        EXPECT_EQ(dialog.GetButton(id)->text(), text) << id;
    }
    ASSERT_NE(dialog.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Ändern Sie die Werte mit einem Mausklick.");

    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    CShiftRegisterDlg shiftDialog(shift.get());
    EXPECT_EQ(shiftDialog.windowTitle(), "Schieberegister");
    EXPECT_EQ(shiftDialog.GetDrawingPosition(), QPoint(40, 40));
    EXPECT_EQ(shiftDialog.GetButton(6)->text(), "Alle auf 1");
}

TEST_F(SequentialEditor, TheDialogShowsTheDeviceAsItDrawsItselfAtTheDrawingPoint) {
    auto ram = MakeDevice(SEQ_RAM);
    ram->m_ramCells[1][3] = LEVEL_HIGH;
    CRamDlg dialog(ram.get());
    dialog.show();
    const QImage shown = dialog.grab().toImage();
    // Painting at the dialog's drawing point must not leave the device moved.
    EXPECT_EQ(ram->GetPosition(), (CPoint{500, 300}));

    const CRect body = ram->GetRect();
    // Puts the body's corner at pixel (30, 40) of the second picture, the RAM dialog's drawing
    // position, so that equal coordinates in both images show the same spot.
    const CRect area{body.left - 30, body.top - 40, body.left - 30 + shown.width(),
                     body.top - 40 + shown.height()};
    const QImage alone = RenderToImage(area, [&ram](CDC& dc) { ram->Draw(&dc); });
    int compared = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            // White is empty ground in the picture of the device alone; the dialog may show its
            // background, label or buttons there.
            if (alone.pixelColor(x, y) == QColor(Qt::white))
                continue;
            ++compared;
            ASSERT_EQ(shown.pixelColor(x, y), alone.pixelColor(x, y)) << x << "," << y;
        }
    }
    // Without this the loop would also pass on an empty picture. More than a quarter of the body's
    // area must have been compared.
    EXPECT_GT(compared, body.Width() * body.Height() / 4);
}

TEST_F(SequentialEditor, ClicksFlipTheCellUnderTheMouseAndNothingElse) {
    auto ram = MakeDevice(SEQ_RAM);
    CRamDlg dialog(ram.get());
    dialog.show();
    const QPoint cell =
        PointOfCell(SEQ_RAM, [](CSequentialDevice& d) { return &d.m_ramCells[2][7]; });
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.GetDrawingPosition() + cell);
    EXPECT_EQ(ram->m_ramCells[2][7], LEVEL_HIGH);
    // The first and the last '1' are the same character, so exactly one cell is high.
    EXPECT_EQ(DataFileText(*ram).find('1'), DataFileText(*ram).rfind('1'));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.GetDrawingPosition() + cell);
    EXPECT_EQ(ram->m_ramCells[2][7], LEVEL_LOW);
    // This point lies above and left of the body, which starts at (30, 40), so no cell may change.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(DataFileText(*ram).find('1'), std::string::npos);

    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    CShiftRegisterDlg shiftDialog(shift.get());
    shiftDialog.show();
    const QPoint stage =
        PointOfCell(SEQ_SHIFT_REGISTER, [](CSequentialDevice& d) { return &d.m_shiftCells[3][1]; });
    QTest::mouseClick(&shiftDialog, Qt::LeftButton, {}, shiftDialog.GetDrawingPosition() + stage);
    // The first index is the position in a line and the second the line: m_shiftCells[3][1] is the
    // last digit of the second line.
    EXPECT_EQ(DataFileText(*shift), "Schieberegister\n0000\n0001\n");
}

TEST_F(SequentialEditor, FillButtonsSetEveryCellAndCancelKeepsTheEdits) {
    auto ram = MakeDevice(SEQ_RAM);
    CRamDlg dialog(ram.get());
    dialog.show();
    dialog.GetButton(6)->click();
    std::string ones = "RAM\n";
    for (int a = 0; a < RAM_WORDS; ++a) ones += "1111\n";
    EXPECT_EQ(DataFileText(*ram), ones);
    // The edits already went into the device, so Abbrechen closes the dialog and takes nothing
    // back.
    dialog.GetButton(2)->click();
    EXPECT_FALSE(dialog.isVisible());
    for (int a = 0; a < RAM_WORDS; ++a) {
        for (int b = 0; b < RAM_BITS; ++b) EXPECT_EQ(ram->m_ramCells[b][a], LEVEL_HIGH);
    }

    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    FillCells(*shift, LEVEL_HIGH);
    CShiftRegisterDlg shiftDialog(shift.get());
    shiftDialog.show();
    shiftDialog.GetButton(5)->click();
    QTest::keyClick(&shiftDialog, Qt::Key_Escape);
    EXPECT_FALSE(shiftDialog.isVisible());
    EXPECT_EQ(DataFileText(*shift), "Schieberegister\n0000\n0000\n");
}

TEST_F(SequentialEditor, SaveWritesCrLfLinesAndLoadReadsThemBack) {
    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    shift->m_shiftCells[0][0] = shift->m_shiftCells[1][0] = LEVEL_HIGH;
    shift->m_shiftCells[2][1] = shift->m_shiftCells[3][1] = LEVEL_HIGH;
    CShiftRegisterDlg dialog(shift.get());
    UseFile(dialog);
    dialog.GetButton(3)->click();
    EXPECT_EQ(FileBytes(), "Schieberegister\r\n1100\r\n0011\r\n");

    auto other = MakeDevice(SEQ_SHIFT_REGISTER);
    CShiftRegisterDlg load(other.get());
    UseFile(load);
    CaughtMessages caught = CatchMessageBoxes([&] { load.GetButton(4)->click(); });
    EXPECT_TRUE(caught.texts.isEmpty());
    EXPECT_EQ(DataFileText(*other), "Schieberegister\n1100\n0011\n");
    // Both dialogs use the fixture's callback, so the list holds the save first and then the load.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(SequentialEditor, ASaveThatCannotWriteNamesTheFileAndTheReason) {
    auto ram = MakeDevice(SEQ_RAM);
    CRamDlg dialog(ram.get());
    UseFile(dialog);
    // The folder does not exist, which makes the write fail with a reason that can be predicted.
    answer = path.parent_path() / "quarn-no-such-dir" / "ram.txt";
    const CaughtMessages caught = CatchMessageBoxes([&] { dialog.GetButton(3)->click(); });
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_TRUE(caught.texts[0].endsWith(
        QString::fromUtf8("ram.txt\" konnte nicht gespeichert werden.\nGrund: Ordner nicht "
                          "gefunden.")))
        << caught.texts[0].toStdString();
    EXPECT_EQ(caught.captions, QStringList{"Quarn"});
}

TEST_F(SequentialEditor, LoadReportsAForeignFileAndABadCharacter) {
    auto ram = MakeDevice(SEQ_RAM);
    CRamDlg dialog(ram.get());
    UseFile(dialog);
    struct Case {
        std::string text;
        QString message;
        std::string firstLineAfter;
    };
    // The cases run in turn on one device. "RAM " with a trailing space is no valid header, so the
    // cells stay 0. "01x1" stores 0 and 1 before it stops at x, which gives 0100. "1111" fills the
    // first word, and then the end of the file is reported as an empty character.
    const Case cases[] = {
        {"RAM \n1111\n", "Format nicht erkannt.", "0000"},
        {"RAM\n01x1\n", "Fehler in der Datei. \"1\" oder \"0\" erwartet.\n\"x\" gefunden.", "0100"},
        {"RAM\n1111\n", "Fehler in der Datei. \"1\" oder \"0\" erwartet.\n\"\" gefunden.", "1111"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteTextFile(path.string(), c.text));
        CaughtMessages caught = CatchMessageBoxes([&] { dialog.GetButton(4)->click(); });
        EXPECT_EQ(caught.texts, QStringList{c.message});
        EXPECT_EQ(caught.captions, QStringList{"Quarn"});
        // Skips the four characters of "RAM\n" and takes the four digits of the first word.
        EXPECT_EQ(DataFileText(*ram).substr(4, 4), c.firstLineAfter) << c.text;
    }
}

TEST_F(SequentialEditor, CancelledOrUnreadableFilesDoNothing) {
    auto ram = MakeDevice(SEQ_RAM);
    ram->m_ramCells[0][0] = LEVEL_HIGH;
    CRamDlg dialog(ram.get());
    UseFile(dialog);
    // An empty answer stands for a cancelled file dialog, after which no file may appear.
    answer.reset();
    dialog.GetButton(3)->click();
    EXPECT_FALSE(std::filesystem::exists(path));
    answer = path.parent_path() / "quarn-missing-data.txt";
    CaughtMessages caught = CatchMessageBoxes([&] { dialog.GetButton(4)->click(); });
    // A file that cannot be opened for loading is passed over without a box, unlike a failed save,
    // and the cells keep their values.
    EXPECT_TRUE(caught.texts.isEmpty());
    EXPECT_EQ(ram->m_ramCells[0][0], LEVEL_HIGH);
}

}  // namespace
