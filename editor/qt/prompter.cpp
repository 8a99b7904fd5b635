/*
 * Asks the user questions through message boxes and file dialogs, with one replaceable object
 * behind CPrompter::Current. ChooseFile is built on the virtual AskFileName and Ask, so an
 * installed prompter also answers its question about replacing a file. The dialog versions build
 * each box or file dialog, run it modally and translate the outcome into an EAnswer or a path.
 */
#include "editor/qt/prompter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

const char APP_TITLE[] = "Quarn";

namespace {

CPrompter* g_pInstalled = nullptr;

struct AnswerButton {
    EAnswer answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The labels say German whatever translations the toolkit finds; "Später" and "Abbrechen"
// are what Esc chooses, since neither changes anything.
constexpr AnswerButton ANSWER_BUTTONS[] = {
    {EAnswer::Ok, "OK", QMessageBox::AcceptRole},
    {EAnswer::Cancel, "Abbrechen", QMessageBox::RejectRole},
    {EAnswer::Yes, "&Ja", QMessageBox::YesRole},
    {EAnswer::No, "&Nein", QMessageBox::NoRole},
    {EAnswer::Later, "&Später", QMessageBox::RejectRole},
};

// The search result is dereferenced directly, which holds because the table has an entry for every
// EAnswer; a new value needs one too.
const AnswerButton& ButtonOf(EAnswer answer) {
    return *std::find_if(std::begin(ANSWER_BUTTONS), std::end(ANSWER_BUTTONS),
                         [answer](const AnswerButton& b) { return b.answer == answer; });
}

}  // namespace

CPrompter& CPrompter::Current() {
    static CDialogPrompter dialogs;
    return g_pInstalled != nullptr ? *g_pInstalled : dialogs;
}

void CPrompter::Install(CPrompter* prompter) {
    // Only the pointer is kept, so the prompter must stay alive until another one or nullptr is
    // installed.
    g_pInstalled = prompter;
}

// Loops until the dialog is cancelled, the question is for opening, the name is new or the user
// agrees to replace. The question is taken by value because the loop changes it.
std::optional<QString> CPrompter::ChooseFile(QWidget* parent, CFileQuestion question) {
    for (;;) {
        std::optional<QString> chosen = AskFileName(parent, question);
        if (!chosen || !question.save || !QFileInfo::exists(*chosen))
            return chosen;
        CMessage replace;
        replace.text = QStringLiteral(
                           "Die Datei \"%1\" ist bereits vorhanden. Soll sie ersetzt "
                           "werden?")
                           .arg(QDir::toNativeSeparators(*chosen));
        replace.icon = QMessageBox::Warning;
        replace.answers = {EAnswer::Yes, EAnswer::No};
        replace.defaultAnswer = EAnswer::No;
        if (Ask(parent, replace) == EAnswer::Yes)
            return chosen;
        // After a No the refused path becomes the proposal, so the next dialog starts from it.
        question.proposed = *chosen;
    }
}

std::unique_ptr<QMessageBox> CDialogPrompter::MakeBox(QWidget* parent, const CMessage& message,
                                                      std::vector<QAbstractButton*>* buttons) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromLatin1(APP_TITLE));
    box->setIcon(message.icon);
    box->setText(message.text);
    if (!message.details.isEmpty())
        box->setInformativeText(message.details);
    QPushButton* first = nullptr;
    QPushButton* chosen = nullptr;
    for (const EAnswer answer : message.answers) {
        const AnswerButton& b = ButtonOf(answer);
        QPushButton* button = box->addButton(QString::fromUtf8(b.text), b.role);
        if (buttons != nullptr)
            buttons->push_back(button);
        if (first == nullptr)
            first = button;
        if (chosen == nullptr && answer == message.defaultAnswer)
            chosen = button;
    }
    // With answers Yes and No and the default left at Ok, no button matches and Yes, the first,
    // becomes the default.
    box->setDefaultButton(chosen != nullptr ? chosen : first);
    return box;
}

EAnswer CDialogPrompter::Ask(QWidget* parent, const CMessage& message) {
    std::vector<QAbstractButton*> buttons;
    const std::unique_ptr<QMessageBox> box = MakeBox(parent, message, &buttons);
    box->exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box->clickedButton() == buttons[i])
            return message.answers[i];
    }
    // Reached when the clicked button is none of the listed ones. For Yes and No this gives No; an
    // empty list gives Ok, since there is no last answer to take.
    return message.answers.empty() ? EAnswer::Ok : message.answers.back();
}

std::unique_ptr<QFileDialog> CDialogPrompter::MakeFileDialog(QWidget* parent,
                                                             const CFileQuestion& question) {
    auto dialog = std::make_unique<QFileDialog>(parent, question.caption);
    dialog->setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(question.nameFilter);
    dialog->setDefaultSuffix(question.defaultSuffix);
    // The question before replacing a file comes from ChooseFile, titled like every box.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!question.proposed.isEmpty())
        dialog->selectFile(question.proposed);
    return dialog;
}

std::optional<QString> CDialogPrompter::AskFileName(QWidget* parent,
                                                    const CFileQuestion& question) {
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, question);
    // first() needs a non-empty list, so an accepted dialog without a file counts as cancelled.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

int CDialogPrompter::Run(QDialog& dialog) {
    return dialog.exec();
}
