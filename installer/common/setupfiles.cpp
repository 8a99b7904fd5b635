/*
 * Copies a file by way of a fresh file beside the target, and finds by name what an interrupted
 * copy left there. CopyIntoPlace clears such leftovers, writes the content in chunks to a
 * CReplacingFile and commits it last; a failed read or write returns before the commit. The name
 * test must stay in step with the names that writer gives its files.
 */
#include "installer/common/setupfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "fileformat/replacingfile.h"

namespace {

bool IsDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

bool IsUnfinishedWriteOf(const QString& name, const QString& candidate) {
    // The file writer names its fresh file after the target: "<name>.<seed>-<counter>.tmp".
    const QString suffix = QStringLiteral(".tmp");
    // The length test keeps prefix and suffix from sharing a dot: for the name "a.txt", the
    // candidate "a.txt.tmp" passes both other tests but has no middle. "a.txt.12-3.tmp" goes on
    // with the middle "12-3".
    if (name.isEmpty() || candidate.size() <= name.size() + 1 + suffix.size() ||
        !candidate.startsWith(name + u'.') || !candidate.endsWith(suffix)) {
        return false;
    }
    const QStringView middle = QStringView(candidate).mid(
        name.size() + 1, candidate.size() - name.size() - 1 - suffix.size());
    // Both sides of the first dash must be digits and not empty, so "12-" and "1-2-3" are refused.
    const qsizetype dash = middle.indexOf(u'-');
    return dash >= 0 && IsDigits(middle.left(dash)) && IsDigits(middle.mid(dash + 1));
}

QStringList RemoveUnfinishedWrites(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    QStringList failed;
    // Hidden files are listed too, because the leftovers of a target whose name begins with a dot
    // are hidden themselves.
    const QFileInfoList entries =
        QDir(info.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Only the writer's own plain files; a link of that name was made by someone else.
        if (!entry.isSymLink() && IsUnfinishedWriteOf(name, entry.fileName()) &&
            !QFile::remove(entry.filePath())) {
            failed.append(entry.filePath());
        }
    }
    return failed;
}

bool CopyIntoPlace(const QString& from, const QString& to,
                   const std::function<void()>& partWritten) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (QFileInfo(to).isSymLink() && !QFile::remove(to)) {
        return false;
    }
    // A leftover that cannot be removed does not stop the copy, so the returned paths are not used
    // here.
    RemoveUnfinishedWrites(to);
    CReplacingFile file(QFile::encodeName(to).toStdString());
    if (!file.IsOpen()) {
        return false;
    }
    QByteArray chunk(qsizetype{1} << 16, Qt::Uninitialized);
    bool told = false;
    for (;;) {
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        if (file.sputn(chunk.constData(), read) != read) {
            return false;
        }
        if (!told && partWritten) {
            told = true;
            partWritten();
        }
    }
    // An empty source ends the loop before anything is written, so the callback gets its one call
    // here, still ahead of Commit.
    if (!told && partWritten) {
        partWritten();
    }
    if (!file.Commit()) {
        return false;
    }
    // The copy gets the permissions of the medium's file, as a plain file copy would.
    QFile::setPermissions(to, source.permissions());
    return true;
}
