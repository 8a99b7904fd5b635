#include "editor/qt/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include "editor/qt/codepage.h"

QString QtNameFilter(const std::string& filter) {
    const QStringList parts = FromAnsi(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QStringList list = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& pattern : list) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        patterns = list.join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; a name that shows them already
        // keeps its text unless the patterns had to change.
        if (name.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            filters << name;
        } else {
            filters << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, bool save,
                                                   const std::string& defaultExt,
                                                   const std::string& proposedName,
                                                   const std::string& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtNameFilter(filter));
    dialog.setDefaultSuffix(FromAnsi(defaultExt));
    if (!proposedName.empty())
        dialog.selectFile(FromAnsi(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdU16String());
}
