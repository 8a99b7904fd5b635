#include "uninstaller/removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "editor/qt/codepage.h"
#include "installer/common/changenotification.h"
#include "installer/common/installmanifest.h"
#include "installer/common/setupfiles.h"
#include "installer/common/setuplocations.h"
#include "installer/common/setupprompter.h"
#include "settings/settingsstore.h"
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
    m_failed.append(RemoveUnfinishedWrites(path));
}

void CRemoval::RemoveAssociation(const char* extension) {
    if (!m_store.CreateKey(CRootKey::HKEY_CLASSES_ROOT, extension)) {
        m_prompter.Inform(QStringLiteral("Programm nicht richtig installiert"), CAPTION);
    }
    RecurseDeleteKey(m_store, CRootKey::HKEY_CLASSES_ROOT, extension, {});
}

CRemoval::CDirectoryOutcome CRemoval::RemoveInstalled(const QString& directory,
                                                      CInstallManifest manifest) {
    CDirectoryOutcome outcome;
    const QDir root(directory);
    const QString canonicalRoot = QFileInfo(directory).canonicalFilePath();
    // The record is rewritten as entries go, so that it lists what is still installed when the
    // removal breaks off. A record that missed a rewrite lists only more, and a second run
    // passes over what is gone already.
    const auto forget = [&](auto remove, const QString& relative) {
        (manifest.*remove)(relative);
        manifest.Save(directory);
    };
    QStringList paths;
    for (const CInstallManifest::CFile& file : manifest.Files()) {
        if (!paths.contains(file.path)) {
            paths.append(file.path);
        }
    }
    for (const QString& relative : paths) {
        const QString path = root.filePath(relative);
        const bool inside = IsInside(path, canonicalRoot);
        // What a copy of it that was cut off left beside it is the installer's as well.
        const QStringList unfinished = inside ? RemoveUnfinishedWrites(path) : QStringList();
        // Only files still as installed go (a file being replaced counts as installed with
        // either content); links that lead out of the installation do not.
        const bool installed = QFileInfo(path).isFile() && inside &&
                               manifest.HashesOf(relative).contains(CInstallManifest::HashOf(path));
        if (!unfinished.isEmpty() || (installed && !QFile::remove(path))) {
            outcome.failed.append(unfinished.isEmpty() ? QStringList{path} : unfinished);
            continue;
        }
        forget(&CInstallManifest::RemoveFile, relative);
    }
    QStringList directories = manifest.Directories();
    const bool ownFolder = directories.removeAll(QStringLiteral(".")) > 0;
    // Deepest first, so that a folder is empty by the time its turn comes.
    std::sort(directories.begin(), directories.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    QStringList remaining;
    for (const QString& relative : directories) {
        const QString path = QDir::cleanPath(root.filePath(relative));
        if (!QFileInfo(path).isDir()) {
            forget(&CInstallManifest::RemoveDirectory, relative);
        } else if (!QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                       QDir::System)) {
            remaining.append(path);
            // After a failure a folder may hold what is still to go, so it stays recorded.
            if (outcome.failed.isEmpty()) {
                forget(&CInstallManifest::RemoveDirectory, relative);
            }
        } else if (QDir().rmdir(path)) {
            forget(&CInstallManifest::RemoveDirectory, relative);
        } else {
            outcome.failed.append(path);
        }
    }
    // The record goes only when nothing it lists is left, and the folder after it.
    const QString record = root.filePath(CInstallManifest::FileName());
    if (outcome.failed.isEmpty()) {
        outcome.failed.append(RemoveUnfinishedWrites(record));
    }
    if (outcome.failed.isEmpty() && !QFile::remove(record)) {
        outcome.failed.append(record);
    }
    if (ownFolder && outcome.failed.isEmpty()) {
        if (!QDir(directory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System)) {
            remaining.append(QDir::cleanPath(directory));
        } else if (!QDir().rmdir(directory)) {
            outcome.failed.append(QDir::cleanPath(directory));
            // A record of the folder alone lets a second run finish.
            manifest.Save(directory);
        }
    }
    // A kept folder is worth naming when it holds more than other kept folders; after a
    // failure what is left is not yet known to be the user's.
    for (const QString& path : outcome.failed.isEmpty() ? remaining : QStringList()) {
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
    // The font stays, as other programs may use it; a copy of it that was cut off goes.
    m_failed.append(RemoveUnfinishedWrites(QDir(FontsFolder()).filePath(QLatin1String(FONT_FILE))));
    if (!workdir) {
        m_prompter.Inform(QStringLiteral("Fehler Nr. 1 beim löschen von WORKDIR\n"
                                         "(Programm eventuell nicht installiert.)"),
                          CAPTION);
        return EXIT_FAILED;
    }
    observer.StepIt();

    const CDirectoryOutcome outcome = RemoveInstalled(directory, *manifest);
    m_failed.append(outcome.failed);
    // WORKDIR goes last: while anything of the installation is left, a second run finds it.
    if (outcome.failed.isEmpty()) {
        RecurseDeleteKey(m_store, CRootKey::HKEY_LOCAL_MACHINE, SettingsKey(), {});
    }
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
        if (!outcome.failed.isEmpty()) {
            text += QStringLiteral(
                "\nStarten Sie die Deinstallation erneut, sobald sich diese "
                "Dateien löschen lassen; sie löscht dann den Rest.");
        }
        if (!notification.isEmpty()) {
            text += u'\n' + notification;
        }
        m_prompter.Inform(text, CAPTION);
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
