#include "installer/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "editor/qt/codepage.h"
#include "installer/common/changenotification.h"
#include "installer/common/setuplocations.h"
#include "installer/desktopfiles.h"
#include "settings/settingsstore.h"

namespace {

const QString FONT_FILE = QStringLiteral("Cour___0.ttf");
const QString EXAMPLES_DIR = QStringLiteral("Beispiele");
const QString HELP_DIR = QStringLiteral("help");

QString Quoted(const QString& path) {
    return QStringLiteral("„%1“").arg(path);
}

QString CannotCreate(const QString& path) {
    return QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(Quoted(path));
}

QString CannotCopy(const QString& from, const QString& to) {
    return QStringLiteral("Die Datei %1 konnte nicht nach %2 kopiert werden.")
        .arg(Quoted(from), Quoted(to));
}

QString CannotStore(CRootKey root, const QString& key) {
    const char* rootName =
        root == CRootKey::HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
    return QStringLiteral("Der Eintrag %1 konnte nicht gespeichert werden.")
        .arg(Quoted(QLatin1String(rootName) + u'\\' + key));
}

// Copies a file over an existing one of the same name.
bool CopyReplacing(const QString& from, const QString& to) {
    if (QFileInfo(to).isFile() && !QFile::remove(to)) {
        return false;
    }
    return QFile::copy(from, to);
}

}  // namespace

QString InstallStepName(int step) {
    switch (step) {
        case STEP_PREPARE:
            return QStringLiteral("Verzeichnisse vorbereiten");
        case STEP_SYSTEM:
            return QStringLiteral("System anpassen");
        case STEP_COPY:
            return QStringLiteral("Dateien kopieren");
        case STEP_MENU:
            return QStringLiteral("Startmenü erstellen");
    }
    return {};
}

CInstallation::CInstallation(const QString& sourceDirectory, const QString& targetDirectory,
                             CSettingsStore& store)
    : m_source(QDir::cleanPath(sourceDirectory)),
      m_target(QDir::cleanPath(targetDirectory)),
      m_store(store) {}

QString CInstallation::FailureText(const CSetupFailure& failure) {
    if (failure.step == STEP_NONE) {
        return QStringLiteral("Die Installation wurde nicht begonnen.\n%1").arg(failure.message);
    }
    return QStringLiteral("Die Installation ist beim Schritt %1 fehlgeschlagen.\n%2")
        .arg(Quoted(InstallStepName(failure.step)), failure.message);
}

QString CInstallation::TargetPathProblem(const QString& path) {
    if (path.trimmed().isEmpty()) {
        return QStringLiteral("Bitte geben Sie ein Zielverzeichnis an.");
    }
    if (FromAnsi(ToAnsi(path)) != path) {
        return QStringLiteral("Der Pfad %1 enthält Zeichen, die Quarn nicht speichern kann.")
            .arg(Quoted(path));
    }
    return {};
}

QString CInstallation::OpenCommand(const QString& program) {
    return QStringLiteral("\"%1\" \"%2\"").arg(program, QStringLiteral("%1"));
}

QString CInstallation::Source(const QString& relative) const {
    return QDir(m_source).filePath(relative);
}

QString CInstallation::Target(const QString& relative) const {
    return QDir(m_target).filePath(relative);
}

QString CInstallation::Program() const {
    return Target(ProgramFileName());
}

std::optional<CSetupFailure> CInstallation::Run(CInstallObserver& observer) {
    if (auto missing = CheckMedium(m_source)) {
        return missing;
    }
    m_manifest = CInstallManifest::Load(m_target).value_or(CInstallManifest());
    if (m_targetCreated) {
        m_manifest.AddDirectory(QStringLiteral("."));
    }
    std::optional<CSetupFailure> failure;
    for (int step = 0; step < STEP_COUNT && !failure; ++step) {
        observer.BeforeStep(step);
        std::optional<QString> problem;
        switch (step) {
            case STEP_PREPARE:
                problem = PrepareDirectories();
                break;
            case STEP_SYSTEM:
                problem = AdaptSystem();
                break;
            case STEP_COPY:
                problem = CopyFiles(observer);
                break;
            case STEP_MENU:
                problem = CreateStartMenu();
                break;
        }
        if (problem) {
            failure = CSetupFailure{step, *problem};
        }
    }
    // What was installed stays recorded even after a failure, so the uninstaller finds it.
    if (QFileInfo(m_target).isDir() && !m_manifest.Save(m_target) && !failure) {
        failure =
            CSetupFailure{STEP_MENU, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.")
                                         .arg(Quoted(Target(CInstallManifest::FileName())))};
    }
    return failure;
}

std::optional<CSetupFailure> CInstallation::CheckMedium(const QString& sourceDirectory) {
    const QDir source(sourceDirectory);
    for (const QString& required :
         {QStringLiteral("data/") + ProgramFileName(), QStringLiteral("data/") + FONT_FILE,
          QStringLiteral("help/index.html")}) {
        if (!QFileInfo(source.filePath(required)).isFile()) {
            return CSetupFailure{STEP_NONE,
                                 QStringLiteral("Die Datei %1 fehlt auf dem Installationsmedium.")
                                     .arg(Quoted(source.filePath(required)))};
        }
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::MakePath(const QString& directory) {
    QStringList missing;
    for (QString dir = QDir::cleanPath(directory); !QFileInfo(dir).exists();
         dir = QFileInfo(dir).path()) {
        missing.prepend(dir);
        if (QFileInfo(dir).path() == dir) {
            break;
        }
    }
    for (const QString& dir : missing) {
        if (!QDir().mkdir(dir)) {
            return CannotCreate(dir);
        }
        const QString relative = QDir(m_target).relativeFilePath(dir);
        if (CInstallManifest::IsContainedPath(relative)) {
            m_manifest.AddDirectory(relative);
        }
    }
    if (!QFileInfo(directory).isDir()) {
        return CannotCreate(directory);
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::InstallFile(const QString& source,
                                                  const QString& relativeTarget) {
    const QString target = Target(relativeTarget);
    if (!CopyReplacing(source, target) || !m_manifest.AddFile(m_target, relativeTarget)) {
        return CannotCopy(source, target);
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::PrepareDirectories() {
    return MakePath(Target(EXAMPLES_DIR));
}

std::optional<QString> CInstallation::SetSetting(CRootKey root, const QString& key,
                                                 const QString& value) {
    if (!m_store.SetValue(root, ToAnsi(key), ToAnsi(value))) {
        return CannotStore(root, key);
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::AdaptSystem() {
    const CRootKey classes = CRootKey::HKEY_CLASSES_ROOT;
    const CRootKey machine = CRootKey::HKEY_LOCAL_MACHINE;
    const QString settingsKey = QString::fromLatin1(SETTINGS_KEY);
    for (const auto& [root, key] :
         {std::pair{classes, QStringLiteral(".tvx")}, std::pair{classes, QStringLiteral(".ic")},
          std::pair{machine, settingsKey}}) {
        if (!m_store.CreateKey(root, ToAnsi(key))) {
            return CannotStore(root, key);
        }
    }
    const QString program = Program();
    const QString command = OpenCommand(program);
    const std::pair<CRootKey, std::pair<QString, QString>> entries[] = {
        {classes, {QStringLiteral(".tvx\\DefaultIcon"), program + QStringLiteral(",1")}},
        {classes, {QStringLiteral(".tvx\\Shell\\Open\\Command"), command}},
        {classes, {QStringLiteral(".ic\\DefaultIcon"), program + QStringLiteral(",2")}},
        {classes, {QStringLiteral(".ic\\Shell\\Open\\Command"), command}},
        {machine, {settingsKey + u'\\' + QLatin1String(HELP_SUBKEY), Target(HELP_DIR)}},
        {machine, {settingsKey + u'\\' + QLatin1String(WORKDIR_SUBKEY), m_target}},
    };
    for (const auto& [root, entry] : entries) {
        if (auto problem = SetSetting(root, entry.first, entry.second)) {
            return problem;
        }
    }
    if (auto problem = MakePath(QFileInfo(MimePackagePath()).path())) {
        return problem;
    }
    if (!WriteMimePackage(MimePackagePath())) {
        return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.")
            .arg(Quoted(MimePackagePath()));
    }
    // Icons travel on the medium when it has them; without them the desktop shows its own.
    for (const CSetupIcon& icon : SetupIcons()) {
        const QString source = Source(QStringLiteral("data/") + icon.mediumName);
        if (!QFileInfo(source).isFile()) {
            continue;
        }
        if (auto problem = MakePath(QFileInfo(icon.installedPath).path())) {
            return problem;
        }
        if (!CopyReplacing(source, icon.installedPath)) {
            return CannotCopy(source, icon.installedPath);
        }
    }
    if (auto problem = MakePath(FontsFolder())) {
        return problem;
    }
    const QString font = QDir(FontsFolder()).filePath(FONT_FILE);
    if (!CopyReplacing(Source(QStringLiteral("data/") + FONT_FILE), font)) {
        return CannotCopy(Source(QStringLiteral("data/") + FONT_FILE), font);
    }
    // The headless companion travels with the editor when the medium has it, and with it the
    // module that draws its pictures.
    for (const QString& name :
         {ProgramFileName(), QStringLiteral("tavsim"), QStringLiteral("tavsim-pictures.so")}) {
        const QString source = Source(QStringLiteral("data/") + name);
        if (name != ProgramFileName() && !QFileInfo(source).isFile()) {
            continue;
        }
        if (auto problem = InstallFile(source, name)) {
            return problem;
        }
        QFile installed(Target(name));
        installed.setPermissions(installed.permissions() | QFileDevice::ExeOwner |
                                 QFileDevice::ExeUser);
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::CopyMatching(const QString& pattern, const QString& title,
                                                   CInstallObserver& observer) {
    const QStringList names =
        QDir(Source(QStringLiteral("data")), pattern, QDir::Name, QDir::Files).entryList();
    for (int i = 0; i < names.size(); ++i) {
        observer.CopyProgress(title, i, static_cast<int>(names.size()));
        const QString source = Source(QStringLiteral("data/") + names[i]);
        if (auto problem = InstallFile(source, EXAMPLES_DIR + u'/' + names[i])) {
            return problem;
        }
    }
    observer.CopyProgress(title, static_cast<int>(names.size()), static_cast<int>(names.size()));
    return std::nullopt;
}

std::optional<QString> CInstallation::CopyHelp(CInstallObserver& observer) {
    const QDir helpSource(Source(HELP_DIR));
    QStringList files;
    QDirIterator it(helpSource.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(helpSource.relativeFilePath(it.next()));
    }
    files.sort();
    if (auto problem = MakePath(Target(HELP_DIR))) {
        return problem;
    }
    for (int i = 0; i < files.size(); ++i) {
        observer.CopyProgress(QString(), i, static_cast<int>(files.size()));
        const QString relative = HELP_DIR + u'/' + files[i];
        if (auto problem = MakePath(QFileInfo(Target(relative)).path())) {
            return problem;
        }
        if (auto problem = InstallFile(helpSource.filePath(files[i]), relative)) {
            return problem;
        }
    }
    observer.CopyProgress(QString(), static_cast<int>(files.size()),
                          static_cast<int>(files.size()));
    return std::nullopt;
}

std::optional<QString> CInstallation::CopyFiles(CInstallObserver& observer) {
    if (auto problem = CopyMatching(QStringLiteral("*.tvx"), QStringLiteral("IDC_FS"), observer)) {
        return problem;
    }
    if (auto problem = CopyHelp(observer)) {
        return problem;
    }
    if (auto problem = CopyMatching(QStringLiteral("*.ic"), QString(), observer)) {
        return problem;
    }
    // The examples' test tables go beside them.
    return CopyMatching(QStringLiteral("*.tvt"), QString(), observer);
}

std::optional<QString> CInstallation::CreateStartMenu() {
    if (auto problem = MakePath(MenuFolder())) {
        return problem;
    }
    if (!CreateShortcut(Program(), ShortcutPath(), QStringLiteral("Quarn"))) {
        return QStringLiteral("Die Verknüpfung %1 konnte nicht angelegt werden.")
            .arg(Quoted(ShortcutPath()));
    }
    const QString notification = NotifyAssociationsChanged();
    if (!notification.isEmpty()) {
        return notification;
    }
    return std::nullopt;
}
