/*
 * Turns typed text into a confirmed directory that exists. The dialog only collects the text; the
 * static ConfirmTarget validates it, asks and creates the folder, and needs no dialog, so the
 * unattended run calls it too. The dialog closes as accepted only when ConfirmTarget returns a
 * choice, so Choice() holds a confirmed target only after that.
 */
#include "installer/targetdlg.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "installer/common/installmanifest.h"
#include "installer/common/setuplocations.h"
#include "installer/common/setuppictures.h"
#include "installer/common/setupprompter.h"
#include "installer/folderdialog.h"
#include "installer/installation.h"

namespace {

const QString CAPTION = QStringLiteral("tavinst");

}  // namespace

CTargetDlg::CTargetDlg(QWidget* parent, CSetupPrompter& prompter)
    : QDialog(parent), m_prompter(prompter), m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Quarn installieren"));
    setWindowIcon(SetupIcon());
    auto* picture = new QLabel(this);
    picture->setPixmap(SetupSidePicture());
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Push buttons in a dialog are auto-default, so one with the focus would take the Enter key.
    // Switched off here and for "Abbrechen", Enter stays with "Weiter ->".
    browse->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setAutoDefault(false);
    auto* next = new QPushButton(QStringLiteral("Weiter ->"), this);
    next->setDefault(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_edit, 1);
    pathRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Zielverzeichniss"), this));
    right->addLayout(pathRow);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    resize(480, 240);

    m_edit->setText(QDir::toNativeSeparators(DefaultTargetDirectory()));
    connect(browse, &QPushButton::clicked, this, &CTargetDlg::Browse);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // accept() is virtual, so although the base class is named here, the click runs
    // CTargetDlg::accept() with its check.
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
}

// Only fills the edit field, and a cancelled picker leaves the text as it was. The chosen path is
// checked like a typed one when the dialog is accepted.
void CTargetDlg::Browse() {
    CFolderDialog picker(this);
    if (picker.exec() == QDialog::Accepted) {
        m_edit->setText(QDir::toNativeSeparators(picker.ChosenDirectory()));
    }
}

std::optional<CTargetChoice> CTargetDlg::ConfirmTarget(const QString& text,
                                                       CSetupPrompter& prompter) {
    const QString typed = text.trimmed();
    // Blank input stays an empty string for TargetPathProblem to judge. Other text is made
    // absolute against the current directory and tidied: "a/../b" typed while in /x becomes /x/b.
    const QString directory =
        typed.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(typed).absoluteFilePath());
    const QString problem = CInstallation::TargetPathProblem(directory);
    if (!problem.isEmpty()) {
        prompter.Inform(problem, CAPTION);
        return std::nullopt;
    }
    const QFileInfo info(directory);
    // An existing directory is taken without a question and marked as not created, so no manifest
    // is written for it here.
    if (info.isDir()) {
        return CTargetChoice{directory, false};
    }
    // Directories have been dealt with above, so whatever exists at this point is something else,
    // such as a file, and cannot become the target.
    if (info.exists()) {
        prompter.Inform(QStringLiteral("%1 ist kein Verzeichnis.").arg(directory), CAPTION);
        return std::nullopt;
    }
    const QString question = QStringLiteral("Den Pfad ") + QDir::toNativeSeparators(directory) +
                             QStringLiteral(" gibt es noch nicht. Soll er angelegt werden?");
    // A "no" returns without a further message; the dialog stays open with the text unchanged.
    if (!prompter.Ask(question, QStringLiteral("Frage"))) {
        return std::nullopt;
    }
    if (!QDir().mkpath(directory)) {
        prompter.Inform(
            QStringLiteral("Das Verzeichnis „%1“ konnte nicht angelegt werden.").arg(directory),
            CAPTION);
        return std::nullopt;
    }
    // Recorded at once, so that even a run cut off before it begins leaves no folder that
    // the uninstaller would not know as the installation's own.
    CInstallManifest record;
    // The entry "." stands for the target directory itself, the folder just made by mkpath.
    record.AddDirectory(QStringLiteral("."));
    record.Save(directory);
    return CTargetChoice{directory, true};
}

void CTargetDlg::accept() {
    // The choice is stored before QDialog::accept() ends the dialog, so the caller finds it when
    // Run returns. On nullopt nothing is called and the dialog stays open.
    if (const auto choice = ConfirmTarget(m_edit->text(), m_prompter)) {
        m_choice = *choice;
        QDialog::accept();
    }
}
