#pragma once

#include <QString>

class QDialog;
class QWidget;

// How installer and uninstaller talk to the person at the machine: message boxes, or, when
// run unattended, lines on standard output with every question answered "Ja".
class CSetupPrompter {
public:
    virtual ~CSetupPrompter() = default;
    // A message with an OK button.
    virtual void Inform(const QString& text, const QString& caption) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool Ask(const QString& text, const QString& caption) = 0;
    // The window that owns later messages, or nullptr.
    virtual void SetOwner(QWidget*) {}
    // Runs one of the setup's modal dialogs: its result code. Tests answer it in place.
    virtual int Run(QDialog& dialog);
};

class CMessageBoxPrompter : public CSetupPrompter {
public:
    // Boxes are owned by the parent's window when there is one.
    explicit CMessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetOwner(QWidget* parent) override { m_parent = parent; }

    void Inform(const QString& text, const QString& caption) override;
    bool Ask(const QString& text, const QString& caption) override;

private:
    QWidget* m_parent;
};

class CUnattendedPrompter : public CSetupPrompter {
public:
    void Inform(const QString& text, const QString& caption) override;
    bool Ask(const QString& text, const QString& caption) override;
};
