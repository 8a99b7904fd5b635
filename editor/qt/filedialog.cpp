/*
 * Translates the model's filter strings and names into Qt text, asks the current prompter for a
 * file and returns the choice as a path.
 */
#include "editor/qt/filedialog.h"

#include <QStringList>

#include "editor/qt/codepage.h"
#include "editor/qt/prompter.h"

QString QtNameFilter(const std::string& filter) {
    // Names and patterns alternate after the split; skipping empty parts drops the closing "||".
    const QStringList parts = FromAnsi(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // A last name without a pattern is ignored.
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
    CFileQuestion question;
    question.save = save;
    question.nameFilter = QtNameFilter(filter);
    question.defaultSuffix = FromAnsi(defaultExt);
    question.proposed = FromAnsi(proposedName);
    const std::optional<QString> chosen = CPrompter::Current().ChooseFile(parent, question);
    if (!chosen)
        return std::nullopt;
    // Built from UTF-16 rather than through ToAnsi, so a chosen name may hold characters outside
    // Windows-1252.
    return std::filesystem::path(chosen->toStdU16String());
}
