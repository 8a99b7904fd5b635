#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The record of what the installer put into an installation directory, kept there as
// "installation.lst". The uninstaller removes only what it lists, and only files whose
// content is still what was installed; a directory without a valid record holds no
// installation (nor does one without entries). Paths are relative to the installation
// directory and never leave it. A path may be listed with more than one hash: while an
// installation replaces a file, both its old and its new content count as installed.
class CInstallManifest {
public:
    struct CFile {
        QString path;
        QString sha256;
    };

    static QString FileName();
    // The record of the directory, or nullopt when it holds no valid one.
    static std::optional<CInstallManifest> Load(const QString& directory);
    // Replaces the record atomically: a failed save leaves the old one whole.
    bool Save(const QString& directory) const;

    // "." stands for the installation directory itself.
    void AddDirectory(const QString& relativePath);
    // Records the file as it is now; false when it cannot be read.
    bool AddFile(const QString& directory, const QString& relativePath);
    // Adds `sha256` to the contents counted as installed at the path, keeping the others.
    void AddFileHash(const QString& relativePath, const QString& sha256);
    // Makes `sha256` the only content counted as installed at the path.
    void SetFileHash(const QString& relativePath, const QString& sha256);
    // The contents counted as installed at the path; none when it is not listed.
    QStringList HashesOf(const QString& relativePath) const;
    // Forgets an entry, as when it is no longer installed.
    void RemoveDirectory(const QString& relativePath);
    void RemoveFile(const QString& relativePath);

    const QStringList& Directories() const { return m_directories; }
    const std::vector<CFile>& Files() const { return m_files; }

    static QString HashOf(const QString& path);
    // Whether a recorded path stays inside the directory it is relative to.
    static bool IsContainedPath(const QString& relativePath);

private:
    QStringList m_directories;
    std::vector<CFile> m_files;
};
