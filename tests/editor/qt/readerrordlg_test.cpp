/*
 * Builds the dialog that lists the errors of a read, checks its title, labels and text, and closes
 * it through OK. A second dialog without a file name then shows that the file label is hidden.
 */
#include "editor/qt/readerrordlg.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/qtapp.h"

TEST(ReadErrorDlgTest, ShowsTheFileAndTheWholeErrorTextReadOnlyUnderTheProgramsTitle) {
    EnsureQtApp();
    // The text goes in as single bytes with CR LF ends: \xE4 is ä in Latin-1, and the edit must
    // return Unicode with plain line feeds.
    CReadErrorDlg dialog(
        "Line:003 nicht erkanner Status (\xE4) Now:120 \r\nLine:004 Unbekanntes "
        "Tag (x) Now:130 \r\n",
        QString::fromUtf8("/tmp/Schaltpläne/a.tvx"));
    EXPECT_EQ(dialog.windowTitle(), "Quarn");
    EXPECT_EQ(dialog.GetFileLabel()->text(), QString::fromUtf8("/tmp/Schaltpläne/a.tvx"));
    // The dialog is not shown yet, so isVisible would be false in either case; isHidden tells
    // whether the label itself was hidden.
    EXPECT_FALSE(dialog.GetFileLabel()->isHidden());
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Beim lesen der Datei gab es Fehler:"));
    EXPECT_TRUE(dialog.GetText()->isReadOnly());
    EXPECT_EQ(dialog.GetText()->toPlainText(),
              QString::fromUtf8("Line:003 nicht erkanner Status (ä) Now:120 \nLine:004 Unbekanntes "
                                "Tag (x) Now:130 \n"));

    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    dialog.show();
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Without a file the line of its name stays away.
    EXPECT_TRUE(CReadErrorDlg("Line:000 x \r\n").GetFileLabel()->isHidden());
}
