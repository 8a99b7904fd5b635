#include "uninstaller/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "document/settingsstore.h"
#include "editor/qt/codepage.h"
#include "installer/common/changenotification.h"
#include "installer/common/installmanifest.h"
#include "installer/common/setuplocations.h"
#include "installer/common/setupprompter.h"
#include "uninstaller/recursedeletekey.h"

namespace {

const QString CAPTION = QStringLiteral("uninstall");

std::string SettingsKey() {
    return std::string("\\") + SETTINGS_KEY;
}

bool IsInside(const QString& path, const QString& canonicalDirectory) {
    const QString canonical = QFileInfo(QFileInfo(path).path()).canonicalFilePath();
    return canonical == canonicalDirectory || canonical.startsWith(canonicalDirectory + u'/');
}

QString Listed(const QStringList& paths) {
    QStringList native;
    for (const QString& path : paths) {
        native.append(QDir::toNativeSeparators(path));
    }
    return native.join(u'\n');
}

}  // namespace

CRemoval::CRemoval(CSettingsStore& store, CSetupPrompter& prompter)
    : m_store(store), m_prompter(prompter) {}

void CRemoval::RemoveFile(const QString& path) {
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path)) {
        m_failed.append(path);
    }
}

void CRemoval::RemoveAssociation(const char* extension) {
    if (!m_store.CreateKey(CRootKey::HKEY_CLASSES_ROOT, extension)) {
        m_prompter.Inform(QStringLiteral("Programm nicht richtig installiert"), CAPTION);
    }
    RecurseDeleteKey(m_store, CRootKey::HKEY_CLASSES_ROOT, extension, {});
}

CRemoval::CDirectoryOutcome CRemoval::RemoveInstalled(const QString& directory,
                                                      const CInstallManifest& manifest) {
    CDirectoryOutcome outcome;
    const QDir root(directory);
    const QString canonicalRoot = QFileInfo(directory).canonicalFilePath();
    for (const CInstallManifest::CFile& file : manifest.Files()) {
        const QString path = root.filePath(file.path);
        // Only files still as installed go; links that lead out of the installation do not.
        if (!QFileInfo(path).isFile() || !IsInside(path, canonicalRoot) ||
            CInstallManifest::HashOf(path) != file.sha256) {
            continue;
        }
        if (!QFile::remove(path)) {
            outcome.failed.append(path);
        }
    }
    if (!QFile::remove(root.filePath(CInstallManifest::FileName()))) {
        outcome.failed.append(root.filePath(CInstallManifest::FileName()));
    }
    QStringList directories = manifest.Directories();
    // Deepest first, so that a folder is empty by the time its turn comes.
    std::sort(directories.begin(), directories.end(), [](const QString& a, const QString& b) {
        const auto depth = [](const QString& p) {
            return p == QStringLiteral(".") ? -1 : p.count(u'/');
        };
        return depth(a) > depth(b);
    });
    QStringList remaining;
    for (const QString& relative : directories) {
        const QString path = QDir::cleanPath(root.filePath(relative));
        if (!QFileInfo(path).isDir()) {
            continue;
        }
        if (QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System)) {
            if (!QDir().rmdir(path)) {
                outcome.failed.append(path);
            }
        } else {
            remaining.append(path);
        }
    }
    // A kept folder is worth naming when it holds more than other kept folders.
    for (const QString& path : remaining) {
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const bool ownContent = std::any_of(
            entries.begin(), entries.end(),
            [&](const QFileInfo& e) { return !remaining.contains(QDir::cleanPath(e.filePath())); });
        if (ownContent) {
            outcome.kept.prepend(path);
        }
    }
    return outcome;
}

int CRemoval::Run(CRemovalObserver& observer) {
    if (!m_prompter.Ask(QStringLiteral("Wollen Sie Quarn wirklich löschen?"),
                        QStringLiteral("Nachfragen"))) {
        return EXIT_OK;
    }
    observer.ShowWindow();
    if (!m_store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, SettingsKey())) {
        m_prompter.Inform(QStringLiteral("Programm nicht richtig installiert"), CAPTION);
    }
    const std::optional<std::string> workdir =
        m_store.QueryValue(CRootKey::HKEY_LOCAL_MACHINE, SettingsKey() + "\\" + WORKDIR_SUBKEY);
    // A setting can name any folder: without the installer's record nothing is touched.
    std::optional<CInstallManifest> manifest;
    QString directory;
    if (workdir) {
        directory = FromAnsi(*workdir);
        if (QDir::isAbsolutePath(directory) && QFileInfo(directory).isDir()) {
            manifest = CInstallManifest::Load(directory);
        }
        if (!manifest) {
            m_prompter.Inform(QStringLiteral("Im Verzeichnis „%1“ (WORKDIR) ist Quarn nicht "
                                             "installiert. Es wurde nichts gelöscht.")
                                  .arg(QDir::toNativeSeparators(directory)),
                              CAPTION);
            return EXIT_FAILED;
        }
    }
    RemoveAssociation(".tvx");
    RemoveAssociation(".ic");
    RemoveFile(MimePackagePath());
    for (const CSetupIcon& icon : SetupIcons()) {
        RemoveFile(icon.installedPath);
    }
    if (!workdir) {
        m_prompter.Inform(QStringLiteral("Fehler Nr. 1 beim löschen von WORKDIR\n"
                                         "(Programm eventuell nicht installiert.)"),
                          CAPTION);
        return EXIT_FAILED;
    }
    RecurseDeleteKey(m_store, CRootKey::HKEY_LOCAL_MACHINE, SettingsKey(), {});
    observer.StepIt();

    const CDirectoryOutcome outcome = RemoveInstalled(directory, *manifest);
    m_failed.append(outcome.failed);
    observer.StepIt();
    observer.Pause(100);
    observer.StepIt();

    RemoveFile(ShortcutPath());
    if (QDir(MenuFolder()).exists() && QDir(MenuFolder()).isEmpty() &&
        !QDir().rmdir(MenuFolder())) {
        m_failed.append(MenuFolder());
    }
    const QString notification = NotifyAssociationsChanged();
    observer.StepIt();
    observer.Pause(100);

    if (!outcome.kept.isEmpty()) {
        m_prompter.Inform(QStringLiteral("Diese Ordner enthalten Dateien, die Sie selbst "
                                         "angelegt oder geändert haben; sie wurden behalten:\n") +
                              Listed(outcome.kept),
                          CAPTION);
    }
    if (!m_failed.isEmpty() || !notification.isEmpty()) {
        QString text = QStringLiteral("Die Deinstallation ist nicht vollständig.");
        if (!m_failed.isEmpty()) {
            text +=
                QStringLiteral("\nFolgendes konnte nicht gelöscht werden:\n") + Listed(m_failed);
        }
        if (!notification.isEmpty()) {
            text += u'\n' + notification;
        }
        m_prompter.Inform(text, CAPTION);
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
