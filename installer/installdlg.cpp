/*
 * Shows a running installation and is its observer: once visible, the dialog passes itself to
 * CInstallation::Run, which calls back to reveal step marks and move the copy progress. Run works
 * within one call on the dialog's own thread, so painting and input wait unless something here
 * lets them through. Afterwards the outcome goes to the prompter and the dialog closes with a
 * result code.
 */
#include "installer/installdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

#include "installer/common/setuppictures.h"
#include "installer/common/setupprompter.h"

CInstallDlg::CInstallDlg(QWidget* parent, CInstallation& installation, CSetupPrompter& prompter)
    : QDialog(parent), m_installation(installation), m_prompter(prompter) {
    setWindowTitle(QStringLiteral("Installieren"));
    setWindowIcon(SetupIcon());
    auto* picture = new QLabel(this);
    picture->setPixmap(SetupSidePicture());
    auto* steps = new QGridLayout;
    steps->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 0, 1, 2);
    const QPixmap mark = StepMark();
    // A mark's index in m_marks is its step number, which BeforeStep relies on. Row 0 holds the
    // heading, so step 2 sits in row 3.
    for (int step = 0; step < STEP_COUNT; ++step) {
        auto* markLabel = new QLabel(this);
        markLabel->setPixmap(mark);
        markLabel->setFixedSize(mark.size());
        // Hidden marks keep their place so the labels do not move when they appear.
        QSizePolicy policy = markLabel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        markLabel->setSizePolicy(policy);
        markLabel->hide();
        m_marks.append(markLabel);
        steps->addWidget(markLabel, step + 1, 0);
        steps->addWidget(new QLabel(InstallStepName(step), this), step + 1, 1);
    }
    // The empty row below the last step takes the spare height and keeps the steps together at the
    // top.
    steps->setRowStretch(STEP_COUNT + 1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(steps, 1);
    resize(470, 240);
}

CInstallDlg::~CInstallDlg() = default;

void CInstallDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps a second show from installing again. The zero timer lets the dialog return to
    // the event loop before Run blocks it.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, [this] { OnCommand(ID_INSTALL); });
    }
}

void CInstallDlg::reject() {
    // The installation runs to its end once it has begun.
    if (!m_running) {
        QDialog::reject();
    }
}

void CInstallDlg::OnCommand(int id) {
    if (id != ID_INSTALL) {
        return;
    }
    m_running = true;
    const std::optional<CSetupFailure> failure = m_installation.Run(*this);
    // A copy that failed midway never sent its closing report, so its progress window is still
    // open and is removed before any message appears.
    m_copyProgress.reset();
    m_running = false;
    // Told after a failure too, since files may have been kept before the run stopped.
    if (!m_installation.KeptFilesText().isEmpty()) {
        m_prompter.Inform(m_installation.KeptFilesText(), QStringLiteral("tavinst"));
    }
    if (failure) {
        m_prompter.Inform(CInstallation::FailureText(*failure), QStringLiteral("tavinst"));
        done(1);
        return;
    }
    m_prompter.Inform(QStringLiteral("Installation erfolgreich abgeschlossen."),
                      QStringLiteral("tavinst"));
    // Zero stands for success here and 1 for failure, the reverse of QDialog's Accepted and
    // Rejected.
    done(0);
}

void CInstallDlg::BeforeStep(int step) {
    m_marks[step]->show();
    // Paints the mark at once; a normal update would wait for the event loop, which Run is holding
    // up.
    m_marks[step]->repaint();
}

void CInstallDlg::CopyProgress(const QString& title, int done, int count) {
    // The first report of a group opens a new window and the last closes it; a group of 0 files
    // does both in one call. The empty button text leaves out the cancel button.
    if (done == 0) {
        // The simple progress window of a copy appears only when the copy takes a while.
        m_copyProgress = std::make_unique<QProgressDialog>(QString(), QString(), 0, count,
                                                           title.isEmpty() ? nullptr : this);
        m_copyProgress->setWindowTitle(title);
        m_copyProgress->setMinimumDuration(500);
        m_copyProgress->setWindowModality(Qt::WindowModal);
    }
    if (m_copyProgress) {
        // With window modality, setValue also processes pending events, so a close request can
        // arrive during Run; reject ignores it while m_running is set.
        m_copyProgress->setValue(done);
    }
    if (done == count) {
        m_copyProgress.reset();
    }
}
