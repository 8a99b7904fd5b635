#pragma once

#include <QDialog>
#include <QVector>
#include <memory>

#include "installer/installation.h"

class QLabel;
class QProgressDialog;
class CSetupPrompter;

// The progress dialog "Installieren": the four steps with a mark that appears as each begins.
// The first time it is shown it runs the installation, reports the outcome and closes; its
// result is the installer's exit code.
class CInstallDlg : public QDialog, private CInstallObserver {
    Q_OBJECT
public:
    // The command the dialog posts itself to start the installation.
    static constexpr int ID_INSTALL = 1012;

    CInstallDlg(QWidget* parent, CInstallation& installation, CSetupPrompter& prompter);
    ~CInstallDlg() override;

    QLabel* Mark(int step) const { return m_marks[step]; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCommand(int id);
    void BeforeStep(int step) override;
    void CopyProgress(const QString& title, int done, int count) override;

    CInstallation& m_installation;
    CSetupPrompter& m_prompter;
    QVector<QLabel*> m_marks;
    std::unique_ptr<QProgressDialog> m_copyProgress;
    bool m_started = false;
    bool m_running = false;
};
