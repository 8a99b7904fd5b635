/*
 * Checks that circuit text survives the system clipboard along with pictures of the selection, and
 * that bar-separated file filters become Qt name filters. The clipboard is shared by the whole
 * process, so each clipboard test writes its own content before reading. The pictures come from a
 * callback that paints a block at a known place, which lets single pixels be checked.
 */
#include "editor/qt/circuitclipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "editor/qt/filedialog.h"
#include "tests/qtapp.h"

namespace {

// Stands for a selection of one component at (100,100) of size 40 x 20.
void DrawBlock(CDC& dc) {
    CBrush old = dc.SelectBrush(CBrush{RGB(0, 0, 0)});
    dc.Rectangle(100, 100, 140, 120);
    dc.SelectBrush(old);
}

TEST(CircuitClipboard, RoundTripThroughTheSystemClipboardWithPictures) {
    EnsureQtApp();
    // The lone byte E4 is not valid UTF-8, so a detour through UTF-8 would not give the same text
    // back.
    const std::string text = " <component type=\"complex\" id=\"Selection\">\n\xE4\n";
    WriteCircuitClipboard(text, CRect{80, 80, 160, 140}, DrawBlock);
    EXPECT_EQ(ReadCircuitClipboard(), text);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Pasting into a text editor finds no text at all.
    EXPECT_FALSE(data->hasText());
    // The stored data carries a closing zero byte that ReadCircuitClipboard leaves out of its
    // result.
    EXPECT_TRUE(data->data(CIRCUIT_MIME_TYPE).endsWith('\0'));
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    ASSERT_EQ(picture.size(), QSize(80, 60));
    // The picture starts at (80, 80): its pixel (10, 10) is (90, 90), outside the block, and (30,
    // 30) is (110, 110), inside it.
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::black));
    EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
}

TEST(CircuitClipboard, ClipboardWithoutCircuitTextGivesNothing) {
    EnsureQtApp();
    QGuiApplication::clipboard()->setText("<component type=\"and\">");
    EXPECT_EQ(ReadCircuitClipboard(), std::nullopt);
}

TEST(FileDialogFilter, FiltersBecomeQtNameFiltersMatchingEveryFile) {
    // A pattern the label already shows is not added again; *.* becomes *, which differs from the
    // label, so a second bracket follows.
    EXPECT_EQ(QtNameFilter("ICs (*.ic)|*.ic|Alle Dateien (*.*)|*.*||"),
              "ICs (*.ic);;Alle Dateien (*.*) (*)");
    EXPECT_EQ(QtNameFilter("RAM Daten (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"),
              "RAM Daten (*.txt);;Alle Dateien (*.*) (*)");
    EXPECT_EQ(QtNameFilter("Bilder|*.png;*.svg||"), "Bilder (*.png *.svg)");
}

}  // namespace
