#include "editor/qt/prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include "tests/editor/qt/scriptedprompter.h"
#include "tests/qtapp.h"

namespace {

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
    EXPECT_EQ(save->nameFilters(), QStringList({"ICs (*.ic)", "Alle Dateien (*)"}));
    EXPECT_EQ(save->defaultSuffix(), "ic");
    EXPECT_EQ(save->selectedFiles().value(0), "/tmp/neu.ic");

    question.save = false;
    const auto open = CDialogPrompter::MakeFileDialog(nullptr, question);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
}

TEST(Prompter, AnInstalledPrompterAnswersUntilItGoes) {
    EnsureQtApp();
    CPrompter* real = &CPrompter::Current();
    {
        CScriptedPrompter scripted;
        EXPECT_EQ(&CPrompter::Current(), &scripted);
        scripted.answers = {EAnswer::No};
        CMessage message;
        message.answers = {EAnswer::Yes, EAnswer::No};
        message.defaultAnswer = EAnswer::Yes;
        EXPECT_EQ(CPrompter::Current().Ask(nullptr, message), EAnswer::No);
        EXPECT_EQ(CPrompter::Current().Ask(nullptr, message), EAnswer::Yes);  // its default
    }
    EXPECT_EQ(&CPrompter::Current(), real);
}

}  // namespace
