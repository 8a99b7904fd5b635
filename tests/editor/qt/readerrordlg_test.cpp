#include "editor/qt/readerrordlg.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/qtapp.h"

TEST(ReadErrorDlgTest, ShowsTheWholeErrorTextReadOnlyUnderItsCaption) {
    EnsureQtApp();
    CReadErrorDlg dialog(
        "Line:003 nicht erkanner Status (\xE4) Now:120 \r\nLine:004 Unbekanntes "
        "Tag (x) Now:130 \r\n");
    EXPECT_EQ(dialog.windowTitle(), "Dialogfeld");
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Beim lesen der Datei gab es Fehler:");
    EXPECT_TRUE(dialog.GetText()->isReadOnly());
    EXPECT_EQ(dialog.GetText()->toPlainText(),
              QString::fromUtf8("Line:003 nicht erkanner Status (ä) Now:120 \nLine:004 Unbekanntes "
                                "Tag (x) Now:130 \n"));

    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    dialog.show();
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
