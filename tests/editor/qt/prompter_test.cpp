/*
 * Checks what message boxes and file dialogs would show and how replies become results. The first
 * three tests inspect objects built by CDialogPrompter; of these only the box that gets Escape is
 * shown. The last two put a scripted prompter in place, which installs itself when constructed,
 * and then go through CPrompter::Current(), reading back what it recorded.
 */
#include "editor/qt/prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

// Keeps the order of the buttons, so comparing the result checks their sequence as well as their
// texts.
QStringList Labels(const std::vector<QAbstractButton*>& buttons) {
    QStringList labels;
    for (const QAbstractButton* button : buttons) labels << button->text();
    return labels;
}

TEST(Prompter, BoxesCarryTheProgramsTitleAndGermanButtonsInTheirOrder) {
    EnsureQtApp();
    const struct {
        std::vector<EAnswer> answers;
        EAnswer defaultAnswer;
        QStringList labels;
        int defaultIndex;
    } cases[] = {
        {{EAnswer::Ok}, EAnswer::Ok, {"OK"}, 0},
        {{EAnswer::Yes, EAnswer::No, EAnswer::Cancel},
         EAnswer::No,
         {"&Ja", "&Nein", "Abbrechen"},
         1},
        {{EAnswer::Yes, EAnswer::No, EAnswer::Later}, EAnswer::Yes, {"&Ja", "&Nein", "&Später"}, 0},
        // A default that is not offered falls to the first button.
        {{EAnswer::Ok, EAnswer::Cancel}, EAnswer::Yes, {"OK", "Abbrechen"}, 0},
    };
    for (const auto& c : cases) {
        CMessage message;
        message.text = "Frage?";
        message.details = "Mehr dazu.";
        message.answers = c.answers;
        message.defaultAnswer = c.defaultAnswer;
        std::vector<QAbstractButton*> buttons;
        // MakeBox hands the buttons back in the order of the answers, which lets the labels and
        // defaultIndex be compared by position.
        const auto box = CDialogPrompter::MakeBox(nullptr, message, &buttons);
        EXPECT_EQ(box->windowTitle(), "Quarn");
        EXPECT_EQ(box->text(), "Frage?");
        EXPECT_EQ(box->informativeText(), "Mehr dazu.");
        EXPECT_EQ(Labels(buttons), c.labels);
        EXPECT_EQ(box->defaultButton(), buttons.at(c.defaultIndex))
            << c.labels.join('|').toStdString();
    }
}

TEST(Prompter, EscapeOnTheRecoveryOfferMeansLaterAndKeepsTheCopy) {
    EnsureQtApp();
    CMessage message;
    message.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Later};
    std::vector<QAbstractButton*> buttons;
    const auto box = CDialogPrompter::MakeBox(nullptr, message, &buttons);
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    // Index 2 belongs to Later, the third answer offered. Escape must count as a click on it, not
    // on No.
    EXPECT_EQ(box->clickedButton(), buttons[2]);
}

TEST(Prompter, FileDialogsAskAsTheQuestionSays) {
    EnsureQtApp();
    CFileQuestion question;
    question.save = true;
    question.caption = "Speichern unter";
    question.nameFilter = "ICs (*.ic);;Alle Dateien (*)";
    question.defaultSuffix = "ic";
    question.proposed = "/tmp/neu.ic";
    const auto save = CDialogPrompter::MakeFileDialog(nullptr, question);
    EXPECT_EQ(save->windowTitle(), "Speichern unter");
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // Qt splits a filter string at ";;", so the one string gives two entries.
    EXPECT_EQ(save->nameFilters(), QStringList({"ICs (*.ic)", "Alle Dateien (*)"}));
    EXPECT_EQ(save->defaultSuffix(), "ic");
    EXPECT_EQ(save->selectedFiles().value(0), "/tmp/neu.ic");

    // The question before replacing a file is the program's own.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));

    question.save = false;
    const auto open = CDialogPrompter::MakeFileDialog(nullptr, question);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
}

TEST(Prompter, ASaveOverAnExistingFileAsksFirstAndNeinAsksForTheNameAgain) {
    EnsureQtApp();
    QTemporaryDir dir;
    const QString existing = dir.filePath("alt.tvx");
    // Opening for writing and closing leaves an empty file, which is enough for the name to count
    // as taken. neu.tvx is never created.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fresh = dir.filePath("neu.tvx");
    CFileQuestion question;
    question.save = true;

    CScriptedPrompter scripted;
    // The same name comes twice: No refuses it the first time and brings up a second file dialog,
    // Yes accepts it the second time. That makes two dialogs and two boxes.
    scripted.files = {existing, existing};
    scripted.answers = {EAnswer::No, EAnswer::Yes};
    EXPECT_EQ(CPrompter::Current().ChooseFile(nullptr, question), existing);
    ASSERT_EQ(scripted.messages.size(), 2u);
    EXPECT_EQ(scripted.messages[0].caption, "Quarn");
    EXPECT_EQ(scripted.messages[0].text, "Die Datei \"" + QDir::toNativeSeparators(existing) +
                                             "\" ist bereits vorhanden. Soll sie ersetzt werden?");
    EXPECT_EQ(scripted.messages[0].buttons, QStringList({"&Ja", "&Nein"}));
    ASSERT_EQ(scripted.fileDialogs.size(), 2u);
    // The name just refused is what the second dialog proposes.
    EXPECT_EQ(scripted.fileDialogs[1].proposed, existing);

    // A new name, or any name to open, is taken without a word.
    scripted.files = {fresh, existing};
    EXPECT_EQ(CPrompter::Current().ChooseFile(nullptr, question), fresh);
    question.save = false;
    EXPECT_EQ(CPrompter::Current().ChooseFile(nullptr, question), existing);
    // Messages add up while the prompter lives, so a count still at 2 means that neither of the
    // two calls above asked anything.
    EXPECT_EQ(scripted.messages.size(), 2u);
    // Cancelled is cancelled.
    EXPECT_EQ(CPrompter::Current().ChooseFile(nullptr, question), std::nullopt);
}

TEST(Prompter, AnInstalledPrompterAnswersUntilItGoes) {
    EnsureQtApp();
    CPrompter* real = &CPrompter::Current();
    {
        CScriptedPrompter scripted;
        EXPECT_EQ(&CPrompter::Current(), &scripted);
        // One answer serves two calls: the first takes No, the second finds the script empty.
        scripted.answers = {EAnswer::No};
        CMessage message;
        message.answers = {EAnswer::Yes, EAnswer::No};
        message.defaultAnswer = EAnswer::Yes;
        EXPECT_EQ(CPrompter::Current().Ask(nullptr, message), EAnswer::No);
        EXPECT_EQ(CPrompter::Current().Ask(nullptr, message), EAnswer::Yes);  // its default
    }
    // The scripted prompter's destructor installs nullptr, which has to bring back the very object
    // that was current before the block.
    EXPECT_EQ(&CPrompter::Current(), real);
}

}  // namespace
