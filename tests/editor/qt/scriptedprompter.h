#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "editor/qt/prompter.h"

// Stands in for the person at the machine while it lives: every message box, file dialog and
// modal dialog the program opens is answered at once from a script, and what it showed is
// kept. Boxes and file dialogs are built exactly as they would be shown (never shown), so
// their titles, texts, buttons and filters are what the user would see.
class CScriptedPrompter : public CPrompter {
public:
    struct Message {
        QString caption;
        QString text;
        QString details;
        QStringList buttons;
        EAnswer answer;
    };
    struct FileDialog {
        CFileQuestion question;
        QString proposed;  // the file the dialog shows chosen
        QStringList filters;
    };

    CScriptedPrompter() { CPrompter::Install(this); }
    ~CScriptedPrompter() override { CPrompter::Install(nullptr); }
    CScriptedPrompter(const CScriptedPrompter&) = delete;
    CScriptedPrompter& operator=(const CScriptedPrompter&) = delete;

    // Message boxes take these answers in turn, then their default button.
    std::deque<EAnswer> answers;
    // File dialogs choose these in turn (an empty name cancels), then are cancelled.
    QStringList files;
    // Runs each other modal dialog in place of the user; without it they are cancelled.
    std::function<int(QDialog&)> onDialog;

    std::vector<Message> messages;
    std::vector<FileDialog> fileDialogs;
    // The window titles of the other modal dialogs run.
    QStringList dialogs;

    QStringList Texts() const {
        QStringList texts;
        for (const Message& m : messages) texts << m.text;
        return texts;
    }

    EAnswer Ask(QWidget* parent, const CMessage& message) override {
        std::vector<QAbstractButton*> buttons;
        const auto box = CDialogPrompter::MakeBox(parent, message, &buttons);
        Message shown{box->windowTitle(), box->text(), box->informativeText(), {}, {}};
        for (QAbstractButton* button : buttons) shown.buttons << button->text();
        const auto offered = [&](EAnswer a) {
            return std::find(message.answers.begin(), message.answers.end(), a) !=
                   message.answers.end();
        };
        shown.answer =
            offered(message.defaultAnswer) ? message.defaultAnswer : message.answers.front();
        if (!answers.empty()) {
            if (offered(answers.front()))
                shown.answer = answers.front();
            else
                ADD_FAILURE() << "the box has no such button: " << box->text().toStdString();
            answers.pop_front();
        }
        messages.push_back(shown);
        return shown.answer;
    }

    std::optional<QString> AskFileName(QWidget* parent, const CFileQuestion& question) override {
        const auto dialog = CDialogPrompter::MakeFileDialog(parent, question);
        fileDialogs.push_back({question, dialog->selectedFiles().value(0), dialog->nameFilters()});
        const QString chosen = files.isEmpty() ? QString() : files.takeFirst();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    int Run(QDialog& dialog) override {
        dialogs << dialog.windowTitle();
        return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
    }
};
