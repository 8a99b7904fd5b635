/*
 * Keeps the installation record as text: a header line, then a "dir" line for each directory and a
 * "file" line for each pair of hash and path. Load reads this form and Save writes it; the methods
 * that add, set or remove entries change only the lists in memory, so nothing lasts until Save
 * runs. Several file entries may share a path, which is why lookups go through the whole list.
 */
#include "installer/common/installmanifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUrl>
#include <algorithm>

#include "editor/qt/qreplacefile.h"

namespace {

constexpr const char* HEADER = "Quarn-Installation 1";

// Spaces separate the fields of a record line, so a path must not contain one: "a b/c" is stored
// as "a%20b%2Fc". Line breaks are encoded too, which keeps each entry on its own line.
QString Encode(const QString& path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

QString Decode(const QString& text) {
    return QUrl::fromPercentEncoding(text.toLatin1());
}

// A SHA-256 digest has 32 bytes, hence 64 hex characters. Upper-case letters are refused, since
// toHex() in HashOf writes lower case.
bool IsHash(const QString& text) {
    if (text.size() != 64) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isDigit() && (c < u'a' || c > u'f')) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString CInstallManifest::FileName() {
    return QStringLiteral("installation.lst");
}

// Judges the text alone, without looking at the disk. Thus "a/../b" is refused although it would
// end up inside, and an empty part rules out "a//b" and "a/". A backslash is refused because
// Windows takes it as a separator, which the split at "/" would miss.
bool CInstallManifest::IsContainedPath(const QString& relativePath) {
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath) ||
        relativePath.contains(u'\\')) {
        return false;
    }
    if (relativePath == QStringLiteral(".")) {
        return true;
    }
    for (const QString& part : relativePath.split(u'/')) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) {
            return false;
        }
    }
    return true;
}

std::optional<CInstallManifest> CInstallManifest::Load(const QString& directory) {
    QFile file(QDir(directory).filePath(FileName()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream in(&file);
    if (in.readLine() != QLatin1String(HEADER)) {
        return std::nullopt;
    }
    CInstallManifest manifest;
    // One line that fits neither form, even an empty one, rejects the whole record, so a caller
    // does not act on half a list.
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u' ');
        // The check needs the decoded path: "%2E%2E" looks like a plain name and becomes ".." only
        // through Decode. "." is accepted for a directory but not for a file.
        if (fields.size() == 2 && fields[0] == QStringLiteral("dir") &&
            IsContainedPath(Decode(fields[1]))) {
            manifest.m_directories.append(Decode(fields[1]));
        } else if (fields.size() == 3 && fields[0] == QStringLiteral("file") && IsHash(fields[1]) &&
                   IsContainedPath(Decode(fields[2])) && Decode(fields[2]) != QStringLiteral(".")) {
            manifest.m_files.push_back({Decode(fields[2]), fields[1]});
        } else {
            return std::nullopt;
        }
    }
    if (manifest.m_directories.isEmpty() && manifest.m_files.empty()) {
        return std::nullopt;
    }
    return manifest;
}

bool CInstallManifest::Save(const QString& directory) const {
    QString text = QLatin1String(HEADER) + u'\n';
    for (const QString& dir : m_directories) {
        text += QStringLiteral("dir ") + Encode(dir) + u'\n';
    }
    for (const CFile& entry : m_files) {
        text += QStringLiteral("file ") + entry.sha256 + u' ' + Encode(entry.path) + u'\n';
    }
    return ReplaceFileContents(QDir(directory).filePath(FileName()), text.toLatin1());
}

void CInstallManifest::AddDirectory(const QString& relativePath) {
    if (!m_directories.contains(relativePath)) {
        m_directories.append(relativePath);
    }
}

// The hash is taken before the list is touched, so an unreadable file leaves the record unchanged.
bool CInstallManifest::AddFile(const QString& directory, const QString& relativePath) {
    const QString hash = HashOf(QDir(directory).filePath(relativePath));
    if (hash.isEmpty()) {
        return false;
    }
    for (CFile& entry : m_files) {
        if (entry.path == relativePath) {
            entry.sha256 = hash;
            return true;
        }
    }
    m_files.push_back({relativePath, hash});
    return true;
}

// A pair of path and hash is listed only once, so repeating the call adds nothing. With A listed
// for a path, adding B keeps both; SetFileHash with B then reduces them to one entry.
void CInstallManifest::AddFileHash(const QString& relativePath, const QString& sha256) {
    if (!HashesOf(relativePath).contains(sha256)) {
        m_files.push_back({relativePath, sha256});
    }
}

void CInstallManifest::SetFileHash(const QString& relativePath, const QString& sha256) {
    // The path keeps its place in the record.
    const auto first = std::find_if(m_files.begin(), m_files.end(),
                                    [&](const CFile& entry) { return entry.path == relativePath; });
    if (first == m_files.end()) {
        m_files.push_back({relativePath, sha256});
        return;
    }
    first->sha256 = sha256;
    // The search starts behind the entry just updated, so that one survives. Setting x to B in the
    // list x:A, y:C, x:B leaves x:B, y:C.
    m_files.erase(std::remove_if(std::next(first), m_files.end(),
                                 [&](const CFile& entry) { return entry.path == relativePath; }),
                  m_files.end());
}

QStringList CInstallManifest::HashesOf(const QString& relativePath) const {
    QStringList hashes;
    for (const CFile& entry : m_files) {
        if (entry.path == relativePath) {
            hashes.append(entry.sha256);
        }
    }
    return hashes;
}

void CInstallManifest::RemoveDirectory(const QString& relativePath) {
    m_directories.removeAll(relativePath);
}

void CInstallManifest::RemoveFile(const QString& relativePath) {
    std::erase_if(m_files, [&](const CFile& entry) { return entry.path == relativePath; });
}

// An empty string means the file could not be read, and AddFile relies on this. It cannot be
// confused with a digest, as even an empty file has one of 64 characters.
QString CInstallManifest::HashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}
