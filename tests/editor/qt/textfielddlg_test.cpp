/*
 * Checks the small dialogs that ask for one line of text, a pin name, a label or a name, by typing
 * into them and pressing their buttons. The field and GetText are kept apart: typing changes the
 * field, while GetText follows only when OK accepts the text. Escape or a refused text leaves it
 * at the old value. EnsureQtApp comes first in each test because a widget needs the application
 * object.
 */
#include "editor/qt/textfielddlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/qt/labeldlg.h"
#include "editor/qt/namedlg.h"
#include "editor/qt/pinnamedlg.h"
#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/qtapp.h"

namespace {

TEST(PinNameDlg, ShowsTheNameSelectedAndStopsTypingAfterThreeCharacters) {
    EnsureQtApp();
    CPinNameDlg dialog("Out");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Name des Pins");
    EXPECT_EQ(dialog.GetOkButton()->text(), "OK");
    EXPECT_TRUE(dialog.GetOkButton()->isDefault());
    QLineEdit* field = dialog.GetField();
    EXPECT_EQ(field->text(), "Out");
    EXPECT_EQ(field->selectedText(), "Out");
    // The old name is selected, so the first key replaces it. H, a and l fill the limit of three,
    // and the remaining l and o are dropped.
    QTest::keyClicks(field, "Hallo");
    EXPECT_EQ(field->text(), "Hal");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetText(), "Hal");
}

TEST(PinNameDlg, EscapeKeepsTheOldName) {
    EnsureQtApp();
    CPinNameDlg dialog("Out");
    dialog.show();
    QTest::keyClicks(dialog.GetField(), "X");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetText(), "Out");
}

TEST(PinNameDlg, LongerNameFromAFileIsShownButMustBeShortenedBeforeOk) {
    EnsureQtApp();
    CPinNameDlg dialog("ABCDE");
    dialog.show();
    QLineEdit* field = dialog.GetField();
    EXPECT_EQ(field->text(), "ABCDE");
    CaughtMessages caught = CatchMessageBoxes([&] { dialog.GetOkButton()->click(); });
    EXPECT_EQ(caught.texts, QStringList{"Geben Sie bitte nicht mehr als 3 Zeichen ein."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetText(), "ABCDE");

    // Shortening works; growing past the limit again does not.
    field->setCursorPosition(5);
    // ABCDE shrinks to ABCD, which is still over the limit of 3, so the Z is refused. At ABC the
    // limit is just reached, and Z is refused again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "Z");
    EXPECT_EQ(field->text(), "ABCD");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "Z");
    EXPECT_EQ(field->text(), "ABC");
    dialog.GetOkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetText(), "ABC");
}

TEST(LabelDlg, TakesLongTextsAndNonAsciiLetters) {
    EnsureQtApp();
    CLabelDlg dialog("");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Beschriftung");
    dialog.GetField()->insert(QStringLiteral("Zähler für die Ausgänge 0 bis 15"));
    dialog.GetOkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // GetText returns one byte per letter, as in Latin-1: ä is E4 and ü is FC.
    EXPECT_EQ(dialog.GetText(), "Z\xE4hler f\xFCr die Ausg\xE4nge 0 bis 15");
}

// A double quote, "<" or ">" would end the name's attribute or a tag in the saved file.
TEST(NameDlg, ShowsTheNameSelectedAndTakesLongNames) {
    EnsureQtApp();
    CNameDlg dialog("S1");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Name");
    EXPECT_EQ(dialog.GetField()->selectedText(), "S1");
    QTest::keyClicks(dialog.GetField(), "Übertrag links");
    QTest::keyClick(dialog.GetField(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The literal is split because b and e are hex digits: written in one piece, the escape would
    // swallow them after DC.
    EXPECT_EQ(dialog.GetText(),
              "\xDC"
              "bertrag links");
}

TEST(TextFieldDlg, CharactersTheFileCannotHoldAreRefusedByName) {
    EnsureQtApp();
    // None of the texts is longer than three characters, so the pin dialog's length check cannot
    // be the one that answers.
    const std::pair<QString, QString> cases[] = {
        {"a\"b", "Das Zeichen „\"“ ist nicht erlaubt."},
        {"<b", "Das Zeichen „<“ ist nicht erlaubt."},
        {"x>", "Das Zeichen „>“ ist nicht erlaubt."},
    };
    for (const auto& [text, message] : cases) {
        CLabelDlg label("alt");
        CPinNameDlg pin("alt");
        CNameDlg name("alt");
        // The casts give the list one element type, as the three dialogs are of different classes.
        for (CTextFieldDlg* dialog :
             {static_cast<CTextFieldDlg*>(&label), static_cast<CTextFieldDlg*>(&pin),
              static_cast<CTextFieldDlg*>(&name)}) {
            dialog->show();
            dialog->GetField()->setText(text);
            CaughtMessages caught = CatchMessageBoxes([&] { dialog->GetOkButton()->click(); });
            EXPECT_EQ(caught.texts, QStringList{message}) << text.toStdString();
            EXPECT_EQ(caught.captions, QStringList{"Quarn"});
            EXPECT_TRUE(dialog->isVisible()) << text.toStdString();
            EXPECT_EQ(dialog->GetText(), "alt");
            // The field keeps the text so the user can mend it.
            EXPECT_EQ(dialog->GetField()->text(), text);
        }
    }
}

}  // namespace
