/*
 * Runs the removal from within a dialog that is also its observer. The constructor queues OnOK,
 * which calls CRemoval::Run; Run calls back into ShowWindow, StepIt and Pause, and its code
 * becomes the dialog's result.
 */
#include "uninstaller/uninstalldlg.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "installer/common/setuppictures.h"
#include "installer/common/setupprompter.h"

CUninstallDlg::CUninstallDlg(CSettingsStore& store, CSetupPrompter& prompter)
    : QDialog(nullptr),
      m_removal(store, prompter),
      m_prompter(prompter),
      m_progress(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Deinstallieren"));
    setWindowIcon(SetupIcon());
    m_progress->setRange(1, 4);
    m_progress->setValue(1);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(225);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Status:"), this));
    layout->addWidget(m_progress);
    // The zero timer fires only once exec() runs the event loop, so that done() has a running
    // dialog to end.
    QTimer::singleShot(0, this, &CUninstallDlg::OnOK);
}

void CUninstallDlg::reject() {
    // While Run is on the stack, only OnOK may end the dialog.
    if (!m_running) {
        QDialog::reject();
    }
}

void CUninstallDlg::OnOK() {
    m_running = true;
    const int code = m_removal.Run(*this);
    m_running = false;
    // The prompter outlives the dialog and must not keep it as owner.
    m_prompter.SetOwner(nullptr);
    done(code);
}

void CUninstallDlg::ShowWindow() {
    show();
    m_prompter.SetOwner(this);
}

void CUninstallDlg::StepIt() {
    // The bar starts at 1, so three steps fill it and a fourth stays at 4.
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
    // Drawn at once, because the removal blocks the event loop between steps.
    m_progress->repaint();
}

void CUninstallDlg::Pause(int milliseconds) {
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
