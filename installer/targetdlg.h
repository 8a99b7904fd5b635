#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class CSetupPrompter;

// The target directory that was confirmed, and whether it had to be created.
struct CTargetChoice {
    QString directory;
    bool created = false;
};

// The dialog "Quarn installieren" that asks for the target directory.
class CTargetDlg : public QDialog {
    Q_OBJECT
public:
    CTargetDlg(QWidget* parent, CSetupPrompter& prompter);

    CTargetChoice Choice() const { return m_choice; }
    QLineEdit* TargetEdit() const { return m_edit; }

    // Checks the typed directory; a missing one is created with every missing parent once
    // the user agrees. nullopt keeps the dialog open.
    static std::optional<CTargetChoice> ConfirmTarget(const QString& text,
                                                      CSetupPrompter& prompter);

public slots:
    void accept() override;

private:
    void Browse();

    CSetupPrompter& m_prompter;
    QLineEdit* m_edit;
    CTargetChoice m_choice;
};
