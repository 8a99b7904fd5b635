/*
 * Turns Qt's file dialog into a plain folder picker by hiding its name and type fields, and
 * remembers the folder on display when it is accepted.
 */
#include "installer/folderdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "installer/common/setuplocations.h"

CFolderDialog::CFolderDialog(QWidget* parent) : QFileDialog(parent) {
    // Needed for the lookup below: a native dialog has no Qt child widgets to hide.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setWindowTitle(QStringLiteral("Installieren nach..."));
    setLabelText(QFileDialog::Accept, QStringLiteral("Auswählen"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    setDirectory(FolderPickerStartDirectory());
    // Only the folder list remains: the name field and the type list go with their labels.
    for (const char* name : {"fileNameEdit", "fileNameLabel", "fileTypeCombo", "fileTypeLabel"}) {
        if (QWidget* child = findChild<QWidget*>(QLatin1String(name))) {
            child->hide();
        }
    }
}

void CFolderDialog::accept() {
    m_chosen = directory().absolutePath();
    // Goes past QFileDialog::accept, which would judge the selection or the hidden name field
    // instead of the folder shown.
    QDialog::accept();
}
