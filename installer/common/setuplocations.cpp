/*
 * Composes the paths and names the setup programs work with; nothing is created or checked on
 * disk. The menu, MIME, font and icon paths all derive from DataHome(), so a change there moves
 * them together. The program name and the target directories instead depend on the platform at
 * compile time.
 */
#include "installer/common/setuplocations.h"

#include <QDir>
#include <QStandardPaths>

QString ProgramFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("tavex.exe");
#else
    return QStringLiteral("tavex");
#endif
}

QString DefaultTargetDirectory() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\programme\\Quarn");
#else
    return QDir(FolderPickerStartDirectory()).filePath(QStringLiteral("Quarn"));
#endif
}

QString FolderPickerStartDirectory() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\programme");
#else
    return QDir::homePath();
#endif
}

QString DataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ProgramsFolder() {
    return DataHome() + QStringLiteral("/applications");
}

QString MenuFolder() {
    return ProgramsFolder() + QStringLiteral("/Quarn");
}

// With the data home /home/u/.local/share this gives
// /home/u/.local/share/applications/Quarn/quarn-starten.desktop.
QString ShortcutPath() {
    return MenuFolder() + QStringLiteral("/quarn-starten.desktop");
}

QString MimePackagePath() {
    return DataHome() + QStringLiteral("/mime/packages/quarn.xml");
}

QString FontsFolder() {
    return DataHome() + QStringLiteral("/fonts");
}

// An icon theme finds a document icon by its MIME type with "/" written as "-", so the two
// mimetypes names must follow MIME_CIRCUIT and MIME_IC when those change.
QList<CSetupIcon> SetupIcons() {
    const QString theme = DataHome() + QStringLiteral("/icons/hicolor/scalable/");
    return {
        {QStringLiteral("quarn.svg"),
         theme + QStringLiteral("apps/") + QLatin1String(PROGRAM_ICON) + QStringLiteral(".svg")},
        {QStringLiteral("quarn-document.svg"),
         theme + QStringLiteral("mimetypes/application-x-quarn-circuit.svg")},
        {QStringLiteral("quarn-ic.svg"),
         theme + QStringLiteral("mimetypes/application-x-quarn-ic.svg")},
    };
}
