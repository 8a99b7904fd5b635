/*
 * Ties one document, its view and the main frame together and carries out the file and help
 * commands. InitInstance builds the objects, connects them by callbacks, loads a first document,
 * offers recovery copies and starts the autosave timer. The path, the file stamp and the save-as
 * flag together describe where the document stands on disk, and Save decides from them whether it
 * may write straight away. Commands that replace the document ask SaveModified first and stop when
 * it returns false.
 */
#include "app/qt/tavexapp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/helpcommand.h"
#include "app/qt/helpwindow.h"
#include "app/qt/recoverystore.h"
#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/qt/aboutdlg.h"
#include "editor/qt/analysiscommands.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/mainframe.h"
#include "editor/qt/prompter.h"
#include "editor/qt/splashwnd.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/qt/testtablecommands.h"
#include "editor/qt/timelinedock.h"
#include "editor/qt/viewscrollarea.h"
#include "editor/timelinerecorder.h"
#include "model/commandids.h"
#include "resources/resourceids.h"
#include "resources/resourceloader.h"

namespace {

// The window title of the document template, trailing blank included.
const QString WINDOW_TITLE = QStringLiteral("Quarn ");
const QString UNTITLED = QStringLiteral("Unbenannt");
const QString RECENT_SECTION = QStringLiteral("Recent File List");
constexpr int MAX_RECENT_FILES = 4;
// Used when the settings hold no interval or their key cannot be created.
constexpr std::uint32_t DEFAULT_AUTOSAVE_SECONDS = 60;

}  // namespace

const char AUTOSAVE_KEY[] = "SOFTWARE\\Tavex\\user";
// The interval in seconds; 0 turns autosaving off.
const char AUTOSAVE_VALUE[] = "Sicherungsintervall";
// How many changes the timing diagram keeps.
const char TIMELINE_VALUE[] = "Zeitdiagrammaenderungen";

CTavexApp::CTavexApp() = default;

CTavexApp::~CTavexApp() {
    // The view unhooks itself from the document, so it goes first.
    m_pFrame.reset();
    // The autosave timer and the timeline dock are children of the frame and went with it, so none
    // of their callbacks can reach the document now.
    m_pDocument.reset();
}

QString CTavexApp::ProfilePath() {
    return CQSettingsStore::ConfigDirectory() + QStringLiteral("/tavex.ini");
}

CHelpWindow* CTavexApp::HelpWindow() const {
    return m_pHelp.data();
}

// Pairs of text and pattern, separated by bars and closed by two; QtNameFilter turns them into
// Qt's form.
QString CTavexApp::FileFilter() {
    return QtNameFilter("Quarn Dateien(*.tvx)|*.tvx|Alle Dateien (*.*)|*.*||");
}

// The order of steps matters: the document needs m_pUi, the view needs the document, and opening a
// file needs all of them. `arguments` must not contain the program's own name, which would pass
// for the first file.
bool CTavexApp::InitInstance(const QStringList& arguments) {
    // Run embedded or automated, the program shows no start-up picture.
    QStringList files;
    bool splash = true;
    // Flags match in upper or lower case. Other words starting with "-" are ignored, but
    // "/home/a.tvx" stays a file, since only the two slash flags listed are taken out.
    for (const QString& argument : arguments) {
        const QString flag = argument.toLower();
        if (flag == "-embedding" || flag == "/embedding" || flag == "-automation" ||
            flag == "/automation")
            splash = false;
        else if (!argument.startsWith('-'))
            files << argument;
    }
    CSplashWnd::EnableSplashScreen(splash);

    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.beginGroup(RECENT_SECTION);
    // Empty entries are skipped and the rest close up: with File2 missing, File3 becomes the
    // second file.
    for (int i = 1; i <= MAX_RECENT_FILES; ++i) {
        const QString file = profile.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            m_recentFiles << file;
    }
    profile.endGroup();

    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->setWindowIcon(LoadProgramIcon(IDR_MAINFRAME));
    // The modified callback below calls Discard on it, so it has to exist before the document can
    // report a change.
    m_pRecovery = std::make_unique<CRecoveryStore>(CRecoveryStore::DefaultFolder());
    m_pUi = std::make_unique<CQtDocumentUi>(
        m_pFrame.get(),
        [this] {
            // The document is made before its view, so a repaint asked for in between finds no
            // view.
            if (m_pView)
                m_pView->update();
        },
        [this](bool modified) {
            // Saved or given up: the changes need no recovery copy any more.
            if (!modified)
                m_pRecovery->Discard();
            m_pFrame->setWindowModified(modified);
        });
    m_pDocument = std::make_unique<CTavexDoc>(&m_store, m_pUi.get());
    m_pView = new CTavexViewWidget(m_pDocument.get(), m_pFrame.get());
    m_pFrame->SetView(new CViewScrollArea(m_pView, m_pFrame.get()));
    // The path is handed over as a function, so the commands see the current one after every
    // opening or saving.
    m_pView->View().AddCommandTarget(
        std::make_unique<CTestTableCommands>(m_pView, [this] { return m_strPathName; }));
    // "Schaltung aufbauen" opens the built circuit as a new document.
    m_pView->View().AddCommandTarget(std::make_unique<CAnalysisCommands>(
        m_pView, [this](std::unique_ptr<CComplexComponent> circuit) {
            if (!SaveModified())
                return;
            // SaveModified has already asked, so the old circuit may be replaced here. The new one
            // gets no path, and its first save therefore asks for a name.
            m_pDocument->OnNewDocument(std::move(circuit));
            m_pView->View().OnInitialUpdate();
            m_bSaveAsFirst = false;
            SetPathName(QString());
            m_pFrame->activateWindow();
        }));
    auto* timeline = new CTimelineDock(m_pView->View().GetTimeline(), m_pFrame.get());
    m_pFrame->addDockWidget(Qt::BottomDockWidgetArea, timeline);
    m_pFrame->statusBar()->insertPermanentWidget(0, timeline->StatusPane());
    m_pView->View().GetTimeline()->SetDocumentPath(
        [this] { return std::filesystem::path(m_strPathName.toStdU16String()); });
    // "Simulation läuft" gives way to the review's pane while a past moment is shown.
    QObject::connect(timeline, &CTimelineDock::pastChanged, m_pFrame.get(),
                     [this] { m_pFrame->UpdateCommands(); });
    // The zoom in percent; every change of it repaints the view.
    auto* zoom = new QLabel(m_pFrame.get());
    zoom->setObjectName(QStringLiteral("ZOOM"));
    zoom->setFrameShape(QFrame::Panel);
    zoom->setFrameShadow(QFrame::Sunken);
    m_pFrame->statusBar()->insertPermanentWidget(1, zoom);
    const auto showZoom = [this, zoom] {
        zoom->setText(QStringLiteral("%1 %").arg(m_pView->View().GetZoom()));
    };
    QObject::connect(m_pView, &CTavexViewWidget::viewPainted, zoom, showZoom);
    // Gives the label its text before the first painting.
    showZoom();
    m_pFrame->SetCommandTargets({&m_pView->View(), timeline, this});
    m_pFrame->SetOpenHandler([this](const QString& path) { OpenDocumentFile(path); });
    // Closing the window thus asks the same question as New and Open, with the same ways out.
    m_pFrame->SetCloseGuard([this] { return SaveModified(); });
    m_pFrame->SetRecentFiles(m_recentFiles);
    QObject::connect(m_pView, &CTavexViewWidget::commandStateChanged, m_pFrame.get(),
                     &CMainFrame::UpdateCommands);
    CSplashWnd::ShowSplashScreen(m_pFrame.get());

    // A file named on the command line is found relative to the start directory. One that
    // cannot be opened has been reported; the editor then starts empty rather than vanish.
    if (files.isEmpty() || !OpenDocumentFile(QFileInfo(files.first()).absoluteFilePath()))
        NewDocument();

    // From now on relative paths and the file dialogs refer to the installation.
    m_store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex");
    // Comes after the command-line file was made absolute, which needed the start directory.
    // Without a stored WORKDIR the directory stays as it is.
    if (auto workdir = m_store.QueryValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR"))
        QDir::setCurrent(FromAnsi(*workdir));

    // Without a window manager "maximized" means nothing, so the frame starts screen-sized.
    if (const QScreen* screen = m_pFrame->screen())
        m_pFrame->resize(screen->availableGeometry().size());
    m_pFrame->showMaximized();
    m_pFrame->update();
    // Runs once the frame is visible and the first document is loaded. An accepted copy replaces
    // that document, and the autosave timer starts only afterwards.
    OfferRecovery();
    StartAutosave();
    LimitTimeline();
    return true;
}

// Without a stored number the recording keeps the capacity it already has.
void CTavexApp::LimitTimeline() {
    if (!m_store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, AUTOSAVE_KEY))
        return;
    if (auto changes =
            m_store.QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, AUTOSAVE_KEY, TIMELINE_VALUE))
        m_pView->View().GetTimeline()->GetTimeline().GetRecording().SetCapacity(*changes);
}

void CTavexApp::StartAutosave() {
    std::uint32_t seconds = DEFAULT_AUTOSAVE_SECONDS;
    if (m_store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, AUTOSAVE_KEY))
        seconds =
            m_store.QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, AUTOSAVE_KEY, AUTOSAVE_VALUE)
                .value_or(DEFAULT_AUTOSAVE_SECONDS);
    // No timer is created, but OfferRecovery can still write a copy.
    if (seconds == 0)
        return;
    m_pAutosave = new QTimer(m_pFrame.get());
    // The cap of 86400 seconds, one day, gives 86,400,000 ms, which fits an int. Uncapped,
    // 5,000,000 seconds times 1000 would overflow the 32-bit product.
    m_pAutosave->setInterval(static_cast<int>(std::min<std::uint32_t>(seconds, 86400) * 1000));
    QObject::connect(m_pAutosave, &QTimer::timeout, m_pFrame.get(), [this] {
        // Under a dialog the tree may be half built (an opening in progress): next time.
        if (QApplication::activeModalWidget() == nullptr)
            WriteRecoveryCopy();
    });
    m_pAutosave->start();
}

// False means that no copy was written, either because there was nothing unsaved or because
// writing failed. The path goes along so that a recovery can restore the document's name.
bool CTavexApp::WriteRecoveryCopy() {
    if (!m_pDocument->IsModified())
        return false;
    return m_pRecovery->Write(m_pDocument->SavedText(), m_strPathName);
}

// Each orphan ends in exactly one Remove or Release. With two copies, accepting the older marks
// the document modified, so the newer is released for the next start; answering No to the older
// lets the newer be offered at once.
void CTavexApp::OfferRecovery() {
    for (const CRecoveryCopy& copy : m_pRecovery->TakeOrphans()) {
        if (m_pDocument->IsModified()) {
            m_pRecovery->Release(copy);  // one document per window: offered at the next start
            continue;
        }
        const QString name =
            copy.originalPath.isEmpty() ? UNTITLED : QDir::toNativeSeparators(copy.originalPath);
        const QString question =
            QStringLiteral("Ungespeicherte Änderungen an %1 vom %2 wiederherstellen?")
                .arg(name, QLocale().toString(copy.time, QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        CMessage offer;
        offer.text = question;
        offer.icon = QMessageBox::Question;
        offer.details = QStringLiteral(
            "Mit „Nein“ wird die Sicherungskopie gelöscht, mit "
            "„Später“ beim nächsten Start wieder angeboten.");
        offer.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Later};
        offer.defaultAnswer = EAnswer::Yes;
        const EAnswer answer = CPrompter::Current().Ask(m_pFrame.get(), offer);
        if (answer == EAnswer::No) {
            m_pRecovery->Remove(copy);
            continue;
        }
        // Whatever is neither Yes nor No keeps the copy, so only an explicit No deletes it
        // unrecovered.
        if (answer != EAnswer::Yes) {
            m_pRecovery->Release(copy);
            continue;
        }
        // A copy that cannot be opened is kept as well.
        if (!m_pDocument->OnOpenDocument(std::filesystem::path(copy.copyPath.toStdU16String()))) {
            m_pRecovery->Release(copy);
            continue;
        }
        m_pView->View().OnInitialUpdate();
        // The recovered changes are the user's unsaved work on the original: its name and
        // the modified flag come back, and the next save asks where it goes.
        m_strPathName = copy.originalPath;
        // Must precede WriteRecoveryCopy below, which writes nothing for an unmodified document.
        // The old copy may go only when the new one is on disk.
        m_pDocument->SetModifiedFlag(true);
        m_bSaveAsFirst = true;
        // The document was read from the copy, so no stamp of the original belongs to it.
        m_fileStamp = CFileStamp();
        UpdateTitle();
        // Until the next autosave this session's own copy keeps the work safe.
        if (WriteRecoveryCopy())
            m_pRecovery->Remove(copy);
        else
            m_pRecovery->Release(copy);
    }
}

QString CTavexApp::Title() const {
    return m_strPathName.isEmpty() ? UNTITLED : QFileInfo(m_strPathName).fileName();
}

void CTavexApp::UpdateTitle() {
    // "[*]" shows as "*" while the document has unsaved changes.
    m_pFrame->setWindowTitle(Title() + QStringLiteral("[*] - ") + WINDOW_TITLE);
    m_pFrame->setWindowModified(m_pDocument->IsModified());
}

// An absolute path stays valid when the working directory changes. An empty one stands for an
// untitled document, which does not enter the recent files.
void CTavexApp::SetPathName(const QString& path) {
    m_strPathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // The view's dialogs find the circuit's folder here.
    m_pFrame->setWindowFilePath(m_strPathName);
    if (!m_strPathName.isEmpty())
        AddToRecentFileList(m_strPathName);
    // Comes last, since the title is made from m_strPathName.
    UpdateTitle();
}

// The newest file stands first and appears once: with A, B, C, D, opening C gives C, A, B, D, and
// opening E after that gives E, C, A, B.
void CTavexApp::AddToRecentFileList(const QString& path) {
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > MAX_RECENT_FILES) m_recentFiles.removeLast();
    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.beginGroup(RECENT_SECTION);
    // All slots are rewritten, and those beyond the end of the list are removed, so no old entry
    // comes back at the next start.
    for (int i = 0; i < MAX_RECENT_FILES; ++i) {
        const QString key = QStringLiteral("File%1").arg(i + 1);
        if (i < m_recentFiles.size())
            profile.setValue(key, m_recentFiles[i]);
        else
            profile.remove(key);
    }
    profile.endGroup();
    m_pFrame->SetRecentFiles(m_recentFiles);
}

// Replaces the document without asking, so callers must have dealt with unsaved changes before.
bool CTavexApp::NewDocument() {
    if (!m_pDocument->OnNewDocument())
        return false;
    m_pView->View().OnInitialUpdate();
    m_bSaveAsFirst = false;
    m_fileStamp = CFileStamp();
    SetPathName(QString());
    return true;
}

// Path, stamp and save-as flag change only after the document has opened; when the user cancels or
// opening fails, they keep their old values.
bool CTavexApp::OpenDocumentFile(const QString& path) {
    if (!SaveModified())
        return false;
    const std::filesystem::path file(path.toStdU16String());
    if (!m_pDocument->OnOpenDocument(file))
        return false;
    m_pView->View().OnInitialUpdate();
    m_pView->View().GetTimeline()->LoadProbes(file);
    // What could not be read would be lost if the damaged original were written over.
    m_bSaveAsFirst = m_pDocument->HadReadErrors();
    // False marks the stamp as taken at opening, which Save uses for the wording of its question.
    StampFile(file, false);
    SetPathName(path);
    return true;
}

// True means the document may be replaced or closed: it was unmodified, has been saved, or the
// user gave up the changes.
bool CTavexApp::SaveModified() {
    if (!m_pDocument->IsModified())
        return true;
    const QString name =
        m_strPathName.isEmpty() ? UNTITLED : QDir::toNativeSeparators(m_strPathName);
    CMessage question;
    question.text = QStringLiteral("Änderungen in %1 speichern?").arg(name);
    question.icon = QMessageBox::Question;
    question.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Cancel};
    question.defaultAnswer = EAnswer::Yes;
    switch (CPrompter::Current().Ask(m_pFrame.get(), question)) {
        case EAnswer::Yes:
            // A save that fails or is cancelled in the file dialog returns false, so the caller
            // stops and the changes survive.
            return Save();
        case EAnswer::No:
            return true;
        default:
            return false;
    }
}

// The stamp describes the file as this program last read or wrote it; Save compares it with the
// disk later.
void CTavexApp::StampFile(const std::filesystem::path& file, bool saved) {
    m_fileStamp = CFileStamp::Of(file);
    m_bStampedBySave = saved;
}

// Writes to the known path only if there is one, the save-as flag is clear, and the file has not
// changed since its stamp or the user agrees to overwrite it. Otherwise DoSave gets an empty path
// and asks for a name.
bool CTavexApp::Save() {
    if (m_bSaveAsFirst || m_strPathName.isEmpty())
        return DoSave(QString());
    if (m_fileStamp.ChangedOnDisk(std::filesystem::path(m_strPathName.toStdU16String()))) {
        CMessage question;
        question.text = QStringLiteral(
                            "Die Datei \"%1\" wurde seit dem %2 geändert, vielleicht "
                            "von einem anderen Programm. Soll sie überschrieben "
                            "werden?")
                            .arg(QDir::toNativeSeparators(m_strPathName),
                                 m_bStampedBySave ? QStringLiteral("letzten Speichern")
                                                  : QStringLiteral("Öffnen"));
        question.icon = QMessageBox::Warning;
        question.details = QStringLiteral(
            "Mit „Nein“ wird unter einem anderen Namen "
            "gespeichert, und die Datei bleibt, wie sie ist.");
        question.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Cancel};
        // Enter keeps the other's work.
        question.defaultAnswer = EAnswer::No;
        switch (CPrompter::Current().Ask(m_pFrame.get(), question)) {
            case EAnswer::Yes:
                break;
            case EAnswer::No:
                return DoSave(QString());
            default:
                // Passed on through SaveModified, this also stops a New, Open or close in
                // progress.
                return false;
        }
    }
    return DoSave(m_strPathName);
}

// An empty path opens the file dialog. Nothing about the document's place on disk changes until
// OnSaveDocument has succeeded, so after a failure the old name still holds.
bool CTavexApp::DoSave(const QString& path) {
    QString target = path;
    if (target.isEmpty()) {
        CFileQuestion question;
        question.save = true;
        question.caption = QStringLiteral("Speichern unter");
        question.nameFilter = FileFilter();
        question.defaultSuffix = QStringLiteral("tvx");
        question.proposed = m_strPathName.isEmpty() ? UNTITLED : m_strPathName;
        const std::optional<QString> chosen =
            CPrompter::Current().ChooseFile(m_pFrame.get(), question);
        if (!chosen)
            return false;
        target = *chosen;
    }
    const std::filesystem::path file(target.toStdU16String());
    if (!m_pDocument->OnSaveDocument(file))
        return false;
    // A failure here only warns: the circuit itself is already saved, so the result stays true.
    if (!m_pView->View().GetTimeline()->SaveProbes(file))
        ShowAppMessage(m_pFrame.get(),
                       QStringLiteral("Die Zeilen des Zeitdiagramms konnten nicht neben "
                                      "der Schaltung gespeichert werden."),
                       QMessageBox::Warning);
    m_bSaveAsFirst = false;
    // Taken anew from the file just written; with the old stamp the next Save would take this
    // program's own writing for a change by another.
    StampFile(file, true);
    SetPathName(target);
    return true;
}

// Tries in turn the help window already open, the recorded page, the page in the build tree, and
// finally whatever the system opens for the recorded path.
void CTavexApp::OpenHelp() {
    if (m_pHelp) {
        m_pHelp->ShowStartPage();
        return;
    }
    // The installation's help, else the build's beside the program run from the build tree.
    const std::optional<std::string> recorded = HelpDocumentPath(m_store);
    // With nothing recorded the path is empty and isFile() is false, which leads to the second
    // place: for a program in "/q/bin" that is "/q/medium/help/index.html".
    QFileInfo page(recorded ? FromAnsi(*recorded) : QString());
    if (!page.isFile())
        page.setFile(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../medium/help/index.html"));
    if (page.isFile()) {
        std::function<bool(const QUrl&)> browser;
        // With a reason given, `browser` stays empty and the help window gets the text instead.
        const QString noBrowser = NoBrowserReason();
        if (noBrowser.isEmpty())
            browser = [this](const QUrl& url) { return OpenInBrowser(url); };
        m_pHelp = new CHelpWindow(QUrl::fromLocalFile(page.canonicalFilePath()), std::move(browser),
                                  m_pFrame.get(), noBrowser);
        m_pHelp->ShowStartPage();
        return;
    }
    // Neither a recorded page nor the build's exists, so there is nothing to hand to the system.
    if (!recorded) {
        ShowAppMessage(m_pFrame.get(),
                       QStringLiteral("Fehler: Installieren Sie das Programm bitte erneut."),
                       QMessageBox::Information);
        return;
    }
    // The recorded help is not there: the system may still know what to show for it.
    OpenInBrowser(QUrl::fromLocalFile(FromAnsi(*recorded)));
}

// An empty result means that a browser can be expected; otherwise it is the text for the user. A
// registered command settles it at once, even without xdg-open. The query that has to start a
// process comes last.
QString CTavexApp::NoBrowserReason() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (HtmlOpenCommand(m_store))
        return {};
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return QStringLiteral(
            "Kein Browser: Das Programm xdg-open fehlt, und für HTML-Seiten ist "
            "kein Programm eingetragen.");
    // xdg-open alone shows nothing without a browser behind it.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return {};
    for (const char* name : {"x-www-browser", "sensible-browser", "firefox", "firefox-esr",
                             "chromium", "chromium-browser", "google-chrome", "epiphany",
                             "konqueror", "falkon", "midori", "w3m", "lynx"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return {};
    // The wait ends after two seconds. A missing xdg-mime, a late answer or an empty one all count
    // as no browser.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (query.waitForFinished(2000) && !query.readAllStandardOutput().trimmed().isEmpty())
        return {};
    return QStringLiteral(
        "Kein Browser: Auf diesem System ist kein Browser für HTML-Seiten "
        "eingerichtet.");
#else
    return {};
#endif
}

// The desktop's own handler comes first, the registered command second. False means that neither
// could be started.
bool CTavexApp::OpenInBrowser(const QUrl& page) {
    if (QDesktopServices::openUrl(page))
        return true;
    // The program registered for HTML files gets the page as one argument of its own, so a
    // path with blanks or quotes cannot change the command.
    const std::optional<std::string> command = HtmlOpenCommand(m_store);
    if (!command)
        return false;
    // Splitting respects quotes: "firefox --new-window" gives two words, the first is the program,
    // and the page follows as the last argument. A blank command gives no words.
    QStringList words = QProcess::splitCommand(FromAnsi(*command));
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    // Started detached, the browser keeps running after the editor closes. Success says only that
    // the program started.
    return QProcess::startDetached(program, words << page.toLocalFile());
}

// True means that the id belongs here, even if the user cancelled or the action failed; false
// leaves it to others.
bool CTavexApp::OnCommand(unsigned id) {
    switch (id) {
        case ID_FILE_NEW:
            if (SaveModified())
                NewDocument();
            return true;
        case ID_FILE_OPEN: {
            CFileQuestion question;
            question.caption = QStringLiteral("Öffnen");
            question.nameFilter = FileFilter();
            // Unsaved changes are asked about only after a file is chosen, inside
            // OpenDocumentFile, so cancelling this dialog raises no further question.
            if (const std::optional<QString> path =
                    CPrompter::Current().ChooseFile(m_pFrame.get(), question))
                OpenDocumentFile(*path);
            return true;
        }
        case ID_FILE_SAVE:
            Save();
            return true;
        case ID_FILE_SAVE_AS:
            // The empty path makes DoSave ask for a name even when the document has one.
            DoSave(QString());
            return true;
        case ID_APP_ABOUT: {
            CAboutDlg about(m_pFrame.get());
            CPrompter::Current().Run(about);
            return true;
        }
        case ID_HTML_HELP:
            OpenHelp();
            return true;
        default:
            return false;
    }
}

// The ids handled by OnCommand are available at all times. For other ids the result is false and
// both flags stay untouched. A command added there needs its case here too.
bool CTavexApp::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    switch (id) {
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_APP_ABOUT:
        case ID_HTML_HELP:
            *enabled = true;
            *checked = false;
            return true;
        default:
            return false;
    }
}
