#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// How installer and uninstaller handle the files they put on the system, so that a run
// stopped at any moment leaves nothing they cannot account for. A copy goes into a fresh
// file beside its target and takes the target's place only when it is complete, as every
// file of the system is written; what such an unfinished write leaves behind is known by
// its name and goes at the next run.

// Copies `from` over `to`; false when the copy failed, and `to` is then as it was. A symbolic
// link at `to` is replaced, never written through. `partWritten` runs once while the copy is
// under way and not yet in place.
bool CopyIntoPlace(const QString& from, const QString& to,
                   const std::function<void()>& partWritten = {});

// Whether the file name `candidate` is what an unfinished write of the file named `name`
// leaves in the same folder.
bool IsUnfinishedWriteOf(const QString& name, const QString& candidate);
// Removes what unfinished writes of `path` left beside it; the paths that could not go.
QStringList RemoveUnfinishedWrites(const QString& path);
