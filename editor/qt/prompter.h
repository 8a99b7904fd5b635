#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

// Every message box of the program carries this title.
extern const char APP_TITLE[];

// The buttons a message box offers, each with the program's own label.
enum class EAnswer { Ok, Cancel, Yes, No, Later };

// A message box: the text, a smaller line under it, and the buttons from left to right.
struct CMessage {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString details;
    std::vector<EAnswer> answers{EAnswer::Ok};
    // The button Enter presses; the first one when it is none of `answers`.
    EAnswer defaultAnswer = EAnswer::Ok;
};

// A file dialog. `nameFilter` in the toolkit's form ("Name (*.tvx);;Alle Dateien (*)").
struct CFileQuestion {
    bool save = false;
    QString caption;
    QString nameFilter;
    // Without the dot; appended to a name typed without extension.
    QString defaultSuffix;
    // A name or a whole path chosen in advance; may be empty.
    QString proposed;
};

// The one place where the windows of tavex ask the person at the machine: message boxes, file
// dialogs and the other modal dialogs. Tests put a prompter of their own in place and answer
// at once, without waiting for a window to appear.
class CPrompter {
public:
    virtual ~CPrompter() = default;

    // The button that was pressed (closing the box counts as its escape button).
    virtual EAnswer Ask(QWidget* parent, const CMessage& message) = 0;
    // The file chosen, or nullopt when the dialog was cancelled. It never asks itself whether
    // to replace a file: ChooseFile does, in a box of the program's own.
    virtual std::optional<QString> AskFileName(QWidget* parent, const CFileQuestion& question) = 0;
    // Runs a modal dialog the caller built: its result code.
    virtual int Run(QDialog& dialog) = 0;

    // The file dialog; a save asks before an existing file is replaced, and "Nein" shows the
    // dialog again.
    std::optional<QString> ChooseFile(QWidget* parent, CFileQuestion question);

    // The prompter every window asks through: real dialogs unless another was installed.
    static CPrompter& Current();
    // Puts `prompter` in place of the real dialogs; nullptr brings them back.
    static void Install(CPrompter* prompter);
};

// The real dialogs.
class CDialogPrompter : public CPrompter {
public:
    EAnswer Ask(QWidget* parent, const CMessage& message) override;
    std::optional<QString> AskFileName(QWidget* parent, const CFileQuestion& question) override;
    int Run(QDialog& dialog) override;

    // The box as it is shown, titled APP_TITLE; `buttons` receives the button of each answer
    // in the order of `message.answers`.
    static std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, const CMessage& message,
                                                std::vector<QAbstractButton*>* buttons = nullptr);
    static std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent,
                                                       const CFileQuestion& question);
};
