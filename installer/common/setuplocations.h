#pragma once

#include <QList>
#include <QString>

// Where installer and uninstaller put things on this system. Windows keeps them in the
// registry, the fonts folder and the Start menu; here they follow the freedesktop layout
// below $XDG_DATA_HOME (by default ~/.local/share).

// Keys and values of the settings store that tavex reads.
inline constexpr const char* SETTINGS_KEY = "SOFTWARE\\Tavex";
inline constexpr const char* WORKDIR_SUBKEY = "WORKDIR";
inline constexpr const char* HELP_SUBKEY = "HELP";

// The main program's file name in the installation directory and on the medium.
QString ProgramFileName();
// The installation directory offered first, and where the folder picker starts.
QString DefaultTargetDirectory();
QString FolderPickerStartDirectory();

QString DataHome();
// The menu's programs folder; its subfolder "Quarn" holds the shortcut.
QString ProgramsFolder();
QString MenuFolder();
QString ShortcutPath();
// The MIME types of circuit documents and IC files, and the package that defines them.
QString MimePackagePath();
inline constexpr const char* MIME_CIRCUIT = "application/x-quarn-circuit";
inline constexpr const char* MIME_IC = "application/x-quarn-ic";
// The user's fonts folder and the font's name there and on the medium.
QString FontsFolder();
inline constexpr const char* FONT_FILE = "Cour___0.ttf";

// The icons of the program, of circuit documents and of IC files: their names on the medium
// (in data/) and where they go in the icon theme. Windows takes them from the program itself.
struct CSetupIcon {
    QString mediumName;
    QString installedPath;
};
QList<CSetupIcon> SetupIcons();
inline constexpr const char* PROGRAM_ICON = "quarn";
