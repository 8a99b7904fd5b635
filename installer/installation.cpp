/*
 * Carries out an installation in four fixed steps, each returning a message on failure and nothing
 * on success, and stops at the first message. Run loads the record of an earlier installation, the
 * first step plans the target directory's files into m_files, and the later steps copy from that
 * plan. The record m_manifest is saved before those files are written and again at the end. A
 * file's CGroup decides which step copies it: programs while the system is adapted, the others in
 * the copy step. The observer hears of steps, progress and single files along the way.
 */
#include "installer/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "editor/qt/codepage.h"
#include "installer/common/changenotification.h"
#include "installer/common/setupfiles.h"
#include "installer/common/setuplocations.h"
#include "installer/desktopfiles.h"
#include "settings/settingsstore.h"

namespace {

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
    // Only two roots are told apart: whatever is not HKEY_CLASSES_ROOT is named
    // HKEY_LOCAL_MACHINE.
    const char* rootName =
        root == CRootKey::HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
    return QStringLiteral("Der Eintrag %1 konnte nicht gespeichert werden.")
        .arg(Quoted(QLatin1String(rootName) + u'\\' + key));
}

QString CannotWrite(const QString& path) {
    return QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(Quoted(path));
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
    // STEP_NONE, STEP_COUNT and other numbers have no name; FailureText deals with STEP_NONE
    // before it asks for one.
    return {};
}

// Both paths are cleaned once here, so the target goes into the settings without doubled or
// trailing slashes. The store is held by reference and must outlive this object.
CInstallation::CInstallation(const QString& sourceDirectory, const QString& targetDirectory,
                             CSettingsStore& store)
    : m_source(QDir::cleanPath(sourceDirectory)),
      m_target(QDir::cleanPath(targetDirectory)),
      m_store(store) {}

QString CInstallation::FailureText(const CSetupFailure& failure) {
    if (failure.step == STEP_NONE) {
        return QStringLiteral("Die Installation wurde nicht begonnen.\n%1").arg(failure.message);
    }
    // Both markers are filled in one call, so a path in the message that contains "%1" is not
    // taken for a marker.
    return QStringLiteral("Die Installation ist beim Schritt %1 fehlgeschlagen.\n%2")
        .arg(Quoted(InstallStepName(failure.step)), failure.message);
}

QString CInstallation::TargetPathProblem(const QString& path) {
    if (path.trimmed().isEmpty()) {
        return QStringLiteral("Bitte geben Sie ein Zielverzeichnis an.");
    }
    // Settings are written through ToAnsi, so a path has to survive the way there and back. One
    // with a Cyrillic letter comes back different and would be stored as another path.
    if (FromAnsi(ToAnsi(path)) != path) {
        return QStringLiteral("Der Pfad %1 enthält Zeichen, die Quarn nicht speichern kann.")
            .arg(Quoted(path));
    }
    return {};
}

QString CInstallation::OpenCommand(const QString& program) {
    // The second argument puts a literal "%1" into the second marker, where the opened file's name
    // goes later. For /opt/prog the result is "/opt/prog" "%1".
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
    // Nothing has been changed at this point, so the failure carries STEP_NONE and no record is
    // saved.
    if (auto missing = CheckMedium(m_source)) {
        return missing;
    }
    // The earlier record lets PlanFiles tell an untouched example of a former installation from an
    // edited one. When none can be loaded, the run starts with an empty record.
    m_manifest = CInstallManifest::Load(m_target).value_or(CInstallManifest());
    m_files.clear();
    m_kept.clear();
    // Entries are relative to the target, so "." is the target directory itself. It is added only
    // when the caller has said that the directory was made for this installation.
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
                problem = AdaptSystem(observer);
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
    // The record now lists each file once, as it is; after a failure it lists what may be
    // there, so the uninstaller finds it.
    if (QFileInfo(m_target).isDir() && !SaveRecord() && !failure) {
        // A record that cannot be saved counts against the last step. An earlier failure is not
        // overwritten, because it is what stopped the run.
        failure = CSetupFailure{STEP_MENU, CannotWrite(Target(CInstallManifest::FileName()))};
    }
    return failure;
}

QString CInstallation::KeptFilesText() const {
    if (m_kept.isEmpty()) {
        return {};
    }
    QStringList native;
    for (const QString& path : m_kept) {
        native.append(QDir::toNativeSeparators(path));
    }
    return QStringLiteral(
               "Diese Dateien haben Sie selbst angelegt oder geändert; sie wurden "
               "behalten und nicht durch die des Installationsmediums ersetzt:\n") +
           native.join(u'\n');
}

// Stops at the first missing file and names it with its path on the medium. Companions, icons and
// examples are not checked, since PlanFiles and AdaptSystem do without them when they are absent.
std::optional<CSetupFailure> CInstallation::CheckMedium(const QString& sourceDirectory) {
    const QDir source(sourceDirectory);
    for (const QString& required :
         {QStringLiteral("data/") + ProgramFileName(),
          QStringLiteral("data/") + QLatin1String(FONT_FILE), QStringLiteral("help/index.html")}) {
        if (!QFileInfo(source.filePath(required)).isFile()) {
            return CSetupFailure{STEP_NONE,
                                 QStringLiteral("Die Datei %1 fehlt auf dem Installationsmedium.")
                                     .arg(Quoted(source.filePath(required)))};
        }
    }
    return std::nullopt;
}

// Climbs from the wanted directory to the first ancestor that exists, then creates the missing
// folders from the outside in. With only /a present, /a/b/c gives the list /a/b, /a/b/c. Making
// one level at a time lets each new folder be recorded.
std::optional<QString> CInstallation::MakePath(const QString& directory) {
    QStringList missing;
    for (QString dir = QDir::cleanPath(directory); !QFileInfo(dir).exists();
         dir = QFileInfo(dir).path()) {
        missing.prepend(dir);
        // A root is its own parent, so without this check the climb would not end if even the root
        // were missing.
        if (QFileInfo(dir).path() == dir) {
            break;
        }
    }
    for (const QString& dir : missing) {
        if (!QDir().mkdir(dir)) {
            return CannotCreate(dir);
        }
        // The record holds paths relative to the target. A folder elsewhere, such as one for
        // fonts, is created but not listed.
        const QString relative = QDir(m_target).relativeFilePath(dir);
        if (CInstallManifest::IsContainedPath(relative)) {
            m_manifest.AddDirectory(relative);
        }
    }
    // Also catches a plain file standing where the folder should be: it exists, so the climb ends
    // at once and nothing is created.
    if (!QFileInfo(directory).isDir()) {
        return CannotCreate(directory);
    }
    return std::nullopt;
}

bool CInstallation::SaveRecord() {
    RemoveUnfinishedWrites(Target(CInstallManifest::FileName()));
    return m_manifest.Save(m_target);
}

// Lists the files in the order programs, circuits, help, ICs, tables, then decides for each
// whether it is installed or kept. It writes nothing to disk; the caller saves the record. Run
// empties m_files and m_kept beforehand, as a second run would otherwise list files twice.
void CInstallation::PlanFiles() {
    // The headless companion travels with the editor when the medium has it, and with it the
    // module that draws its pictures.
    for (const QString& name :
         {ProgramFileName(), QStringLiteral("tavsim"), QStringLiteral("tavsim-pictures.so")}) {
        const QString source = Source(QStringLiteral("data/") + name);
        // The editor is planned unconditionally, as CheckMedium has already required it; a
        // companion absent from the medium is left out of the plan.
        if (name == ProgramFileName() || QFileInfo(source).isFile()) {
            m_files.push_back({CGroup::PROGRAM, source, name, {}, false});
        }
    }
    const auto examples = [&](CGroup group, const QString& pattern) {
        for (const QString& name :
             QDir(Source(QStringLiteral("data")), pattern, QDir::Name, QDir::Files).entryList()) {
            m_files.push_back({group,
                               Source(QStringLiteral("data/") + name),
                               EXAMPLES_DIR + u'/' + name,
                               {},
                               false});
        }
    };
    examples(CGroup::CIRCUIT, QStringLiteral("*.tvx"));
    const QDir helpSource(Source(HELP_DIR));
    QStringList help;
    // Takes in hidden files and subfolders. The iterator promises no order, so the list is sorted
    // afterwards to give the same sequence on each run.
    QDirIterator it(helpSource.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        help.append(helpSource.relativeFilePath(it.next()));
    }
    help.sort();
    for (const QString& relative : help) {
        m_files.push_back(
            {CGroup::HELP, helpSource.filePath(relative), HELP_DIR + u'/' + relative, {}, false});
    }
    examples(CGroup::IC, QStringLiteral("*.ic"));
    // The examples' test tables and memory files go beside them.
    examples(CGroup::TABLE, QStringLiteral("*.tvt"));
    examples(CGroup::TABLE, QStringLiteral("*.hex"));

    for (CPlannedFile& file : m_files) {
        const QString& hash = file.hash = CInstallManifest::HashOf(file.source);
        const QString target = Target(file.relative);
        // An example that is neither as installed nor as on the medium is the user's work.
        const bool usersToChange = file.group == CGroup::CIRCUIT || file.group == CGroup::IC ||
                                   file.group == CGroup::TABLE;
        if (usersToChange && QFileInfo::exists(target)) {
            const QString current = CInstallManifest::HashOf(target);
            // Say the record holds hash A and the medium B. An example that is A now is an
            // untouched older copy and is replaced, B is already the new one, and C is the user's
            // edit and is kept. Without an earlier record only B is replaced.
            if (current != hash && !m_manifest.HashesOf(file.relative).contains(current)) {
                file.kept = true;
                m_kept.append(target);
                // A kept file gets no new entry in the record, so the medium's hash is not claimed
                // for it.
                continue;
            }
        }
        // Listed before it is written: whether the copy is done or not, what is there counts
        // as installed.
        if (!hash.isEmpty()) {
            // The hash joins those of earlier installations, because until the copy is done the
            // old file may still be there; InstallFile then settles on one. An empty hash means
            // that the medium's file could not be read.
            m_manifest.AddFileHash(file.relative, hash);
        }
        // Walks up from the file's folder to the target: help/img/a.png yields help/img, then
        // help, and "." ends the loop. Folders that already exist are not added, as this run does
        // not create them.
        for (QString dir = QFileInfo(file.relative).path(); dir != QStringLiteral(".");
             dir = QFileInfo(dir).path()) {
            if (!QFileInfo::exists(Target(dir))) {
                m_manifest.AddDirectory(dir);
            }
        }
    }
}

// Serves files outside the plan, the icons and the font. They are reported to the observer but,
// unlike those of InstallFile, not entered in the record.
std::optional<QString> CInstallation::CopyFile(const QString& source, const QString& target,
                                               CInstallObserver& observer) {
    if (!CopyIntoPlace(source, target, [&] { observer.Writing(target, false); })) {
        return CannotCopy(source, target);
    }
    observer.Writing(target, true);
    return std::nullopt;
}

// Copies one planned file and then sets its hash in the record to that of the copy. A kept file
// counts as success, without a copy and without a call to the observer.
std::optional<QString> CInstallation::InstallFile(const CPlannedFile& file,
                                                  CInstallObserver& observer) {
    if (file.kept) {
        return std::nullopt;
    }
    const QString target = Target(file.relative);
    if (!CopyIntoPlace(file.source, target, [&] { observer.Writing(target, false); })) {
        return CannotCopy(file.source, target);
    }
    // The medium's file was read once already, for the record; only a file that could not be
    // read then is read again.
    const QString hash = file.hash.isEmpty() ? CInstallManifest::HashOf(target) : file.hash;
    // No hash from the medium and none from the copy means the result cannot be read back, so the
    // file counts as not copied.
    if (hash.isEmpty()) {
        return CannotCopy(file.source, target);
    }
    m_manifest.SetFileHash(file.relative, hash);
    observer.Writing(target, true);
    return std::nullopt;
}

std::optional<QString> CInstallation::PrepareDirectories() {
    // The setting leads the uninstaller to the record from the start, and the record lists
    // every file and folder before it is made: a run cut off anywhere can be removed.
    const CRootKey machine = CRootKey::HKEY_LOCAL_MACHINE;
    const QString settingsKey = QString::fromLatin1(SETTINGS_KEY);
    if (!m_store.CreateKey(machine, ToAnsi(settingsKey))) {
        return CannotStore(machine, settingsKey);
    }
    if (auto problem =
            SetSetting(machine, settingsKey + u'\\' + QLatin1String(WORKDIR_SUBKEY), m_target)) {
        return problem;
    }
    PlanFiles();
    if (!SaveRecord()) {
        return CannotWrite(Target(CInstallManifest::FileName()));
    }
    // Makes the examples folder even when the medium has no examples; PlanFiles lists it only on
    // behalf of files that go there.
    return MakePath(Target(EXAMPLES_DIR));
}

// Key and value reach the store as ANSI bytes, which is why TargetPathProblem tests a path for
// that conversion. The text in a failure message keeps the unconverted key.
std::optional<QString> CInstallation::SetSetting(CRootKey root, const QString& key,
                                                 const QString& value) {
    if (!m_store.SetValue(root, ToAnsi(key), ToAnsi(value))) {
        return CannotStore(root, key);
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::AdaptSystem(CInstallObserver& observer) {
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
    // Each entry is a root, a key path and the value stored there. The number after the comma
    // selects the icon within the program, 1 for circuits and 2 for ICs, while both types share
    // one open command. The working directory repeats the value PrepareDirectories has set.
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
    RemoveUnfinishedWrites(MimePackagePath());
    if (!WriteMimePackage(MimePackagePath())) {
        return CannotWrite(MimePackagePath());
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
        if (auto problem = CopyFile(source, icon.installedPath, observer)) {
            return problem;
        }
    }
    if (auto problem = MakePath(FontsFolder())) {
        return problem;
    }
    const QString font = QDir(FontsFolder()).filePath(QLatin1String(FONT_FILE));
    if (auto problem =
            CopyFile(Source(QStringLiteral("data/") + QLatin1String(FONT_FILE)), font, observer)) {
        return problem;
    }
    // Programs are installed in this step; CopyFiles does not name their group and so passes them
    // over.
    for (const CPlannedFile& file : m_files) {
        if (file.group != CGroup::PROGRAM) {
            continue;
        }
        if (auto problem = InstallFile(file, observer)) {
            return problem;
        }
        QFile installed(Target(file.relative));
        // Adds the execute rights to those the copy already has, since files from a medium may
        // come without them. This covers the whole group, the pictures module included.
        installed.setPermissions(installed.permissions() | QFileDevice::ExeOwner |
                                 QFileDevice::ExeUser);
    }
    return std::nullopt;
}

// Reports progress before each file and once after the last: two files give 0 of 2, 1 of 2 and 2
// of 2. Kept files are counted as well. An empty group reports 0 of 0 twice, and a failure returns
// without the closing report.
std::optional<QString> CInstallation::CopyGroup(CGroup group, const QString& title,
                                                CInstallObserver& observer) {
    std::vector<const CPlannedFile*> files;
    for (const CPlannedFile& file : m_files) {
        if (file.group == group) {
            // Pointers into m_files stay valid because the plan does not change while files are
            // copied.
            files.push_back(&file);
        }
    }
    const int count = static_cast<int>(files.size());
    if (group == CGroup::HELP) {
        if (auto problem = MakePath(Target(HELP_DIR))) {
            return problem;
        }
    }
    for (int i = 0; i < count; ++i) {
        observer.CopyProgress(title, i, count);
        // Help pages may lie in subfolders, so the folder of each file is made before the file.
        if (auto problem = MakePath(QFileInfo(Target(files[i]->relative)).path())) {
            return problem;
        }
        if (auto problem = InstallFile(*files[i], observer)) {
            return problem;
        }
    }
    observer.CopyProgress(title, count, count);
    return std::nullopt;
}

std::optional<QString> CInstallation::CopyFiles(CInstallObserver& observer) {
    // The groups run in this order and the first failure ends the step. Only the circuits pass a
    // title; for an empty one CInstallDlg opens a progress window without a parent.
    for (const auto& [group, title] :
         {std::pair{CGroup::CIRCUIT, QStringLiteral("IDC_FS")}, std::pair{CGroup::HELP, QString()},
          std::pair{CGroup::IC, QString()}, std::pair{CGroup::TABLE, QString()}}) {
        if (auto problem = CopyGroup(group, title, observer)) {
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<QString> CInstallation::CreateStartMenu() {
    if (auto problem = MakePath(MenuFolder())) {
        return problem;
    }
    RemoveUnfinishedWrites(ShortcutPath());
    if (!CreateShortcut(Program(), ShortcutPath(), QStringLiteral("Quarn"))) {
        return QStringLiteral("Die Verknüpfung %1 konnte nicht angelegt werden.")
            .arg(Quoted(ShortcutPath()));
    }
    // The change is announced last, when the MIME package, the icons and the shortcut are in
    // place. A text that is not empty says what went wrong and becomes the failure of this step.
    const QString notification = NotifyAssociationsChanged();
    if (!notification.isEmpty()) {
        return notification;
    }
    return std::nullopt;
}
