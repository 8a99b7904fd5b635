#pragma once

#include <QDialog>

#include "uninstaller/removal.h"

class QProgressBar;

// The dialog "Deinstallieren": "Status:" and a progress bar of four steps. Once the event loop
// runs it starts the removal; its result is the uninstaller's exit code.
class CUninstallDlg : public QDialog, private CRemovalObserver {
    Q_OBJECT
public:
    CUninstallDlg(CSettingsStore& store, CSetupPrompter& prompter);

    QProgressBar* Progress() const { return m_progress; }

public slots:
    void reject() override;

private:
    void OnOK();
    void ShowWindow() override;
    void StepIt() override;
    void Pause(int milliseconds) override;

    CRemoval m_removal;
    CSetupPrompter& m_prompter;
    QProgressBar* m_progress;
    bool m_running = false;
};
