#pragma once

#include <QString>

// The freedesktop files that stand for the shell's file types and Start-menu shortcuts.

// The MIME package that gives ".tvx" and ".ic" files their types.
bool WriteMimePackage(const QString& path);

// A desktop entry at linkPath that starts targetPath, named after the link's menu text
// "Quarn starten", described by description, and offered for both file types.
bool CreateShortcut(const QString& targetPath, const QString& linkPath, const QString& description);

// The Exec line of a desktop entry that starts the program with one file: the program's
// path in quotes, escaped for the desktop-entry format.
QString DesktopExecLine(const QString& program);
