#include "app/qt/tavexapp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include "app/helpcommand.h"
#include "document/tavexdoc.h"
#include "editor/qt/aboutdlg.h"
#include "editor/qt/codepage.h"
#include "editor/qt/mainframe.h"
#include "editor/qt/splashwnd.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/qt/testtablecommands.h"
#include "model/commandids.h"
#include "resources/resourceids.h"
#include "resources/resourceloader.h"

namespace {

const QString APP_TITLE = QStringLiteral("tavex");
// The window title of the document template, trailing blank included.
const QString WINDOW_TITLE = QStringLiteral("Quarn ");
const QString UNTITLED = QStringLiteral("Unbenannt");
const QString FILE_FILTER = QStringLiteral("Quarn Dateien(*.tvx) (*.tvx);;Alle Dateien (*.*) (*)");
const QString RECENT_SECTION = QStringLiteral("Recent File List");
constexpr int MAX_RECENT_FILES = 4;

}  // namespace

CTavexApp::CTavexApp() = default;

CTavexApp::~CTavexApp() {
    // The view unhooks itself from the document, so it goes first.
    m_pFrame.reset();
    m_pDocument.reset();
}

QString CTavexApp::ProfilePath() {
    return CQSettingsStore::ConfigDirectory() + QStringLiteral("/tavex.ini");
}

bool CTavexApp::InitInstance(const QStringList& arguments) {
    // Run embedded or automated, the program shows no start-up picture.
    QStringList files;
    bool splash = true;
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
    for (int i = 1; i <= MAX_RECENT_FILES; ++i) {
        const QString file = profile.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            m_recentFiles << file;
    }
    profile.endGroup();

    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->setWindowIcon(LoadProgramIcon(IDR_MAINFRAME));
    m_pUi = std::make_unique<CQtDocumentUi>(m_pFrame.get(), [this] {
        if (m_pView)
            m_pView->update();
    });
    m_pDocument = std::make_unique<CTavexDoc>(&m_store, m_pUi.get());
    m_pView = new CTavexViewWidget(m_pDocument.get(), m_pFrame.get());
    m_pFrame->SetView(m_pView);
    m_pView->View().AddCommandTarget(
        std::make_unique<CTestTableCommands>(m_pView, [this] { return m_strPathName; }));
    m_pFrame->SetCommandTargets({&m_pView->View(), m_pDocument.get(), this});
    m_pFrame->SetOpenHandler([this](const QString& path) { OpenDocumentFile(path); });
    m_pFrame->SetCloseGuard([this] { return SaveModified(); });
    m_pFrame->SetRecentFiles(m_recentFiles);
    QObject::connect(m_pView, &CTavexViewWidget::commandStateChanged, m_pFrame.get(),
                     &CMainFrame::UpdateCommands);
    CSplashWnd::ShowSplashScreen(m_pFrame.get());

    // A file named on the command line is found relative to the start directory.
    if (files.isEmpty()) {
        NewDocument();
    } else if (!OpenDocumentFile(QFileInfo(files.first()).absoluteFilePath())) {
        return false;
    }

    // From now on relative paths and the file dialogs refer to the installation.
    m_store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex");
    if (auto workdir = m_store.QueryValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR"))
        QDir::setCurrent(FromAnsi(*workdir));

    // Without a window manager "maximized" means nothing, so the frame starts screen-sized.
    if (const QScreen* screen = m_pFrame->screen())
        m_pFrame->resize(screen->availableGeometry().size());
    m_pFrame->showMaximized();
    m_pFrame->update();
    return true;
}

QString CTavexApp::Title() const {
    return m_strPathName.isEmpty() ? UNTITLED : QFileInfo(m_strPathName).fileName();
}

void CTavexApp::UpdateTitle() {
    m_pFrame->setWindowTitle(Title() + QStringLiteral(" - ") + WINDOW_TITLE);
}

void CTavexApp::SetPathName(const QString& path) {
    m_strPathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (!m_strPathName.isEmpty())
        AddToRecentFileList(m_strPathName);
    UpdateTitle();
}

void CTavexApp::AddToRecentFileList(const QString& path) {
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > MAX_RECENT_FILES) m_recentFiles.removeLast();
    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.beginGroup(RECENT_SECTION);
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

bool CTavexApp::NewDocument() {
    if (!m_pDocument->OnNewDocument())
        return false;
    m_pView->View().OnInitialUpdate();
    SetPathName(QString());
    return true;
}

bool CTavexApp::OpenDocumentFile(const QString& path) {
    if (!SaveModified())
        return false;
    if (!m_pDocument->OnOpenDocument(std::filesystem::path(path.toStdString())))
        return false;
    m_pView->View().OnInitialUpdate();
    SetPathName(path);
    return true;
}

bool CTavexApp::SaveModified() {
    if (!m_pDocument->IsModified())
        return true;
    const QString name =
        m_strPathName.isEmpty() ? UNTITLED : QDir::toNativeSeparators(m_strPathName);
    const auto answer = QMessageBox::question(
        m_pFrame.get(), APP_TITLE, QStringLiteral("Änderungen in %1 speichern?").arg(name),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No)
        return true;
    return DoSave(m_strPathName);
}

bool CTavexApp::DoSave(const QString& path) {
    QString target = path;
    if (target.isEmpty()) {
        QFileDialog dialog(m_pFrame.get(), QStringLiteral("Speichern unter"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(FILE_FILTER);
        dialog.setDefaultSuffix(QStringLiteral("tvx"));
        dialog.selectFile(m_strPathName.isEmpty() ? UNTITLED : m_strPathName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        target = dialog.selectedFiles().first();
    }
    if (!m_pDocument->OnSaveDocument(std::filesystem::path(target.toStdString())))
        return false;
    SetPathName(target);
    return true;
}

void CTavexApp::OpenHelp() {
    const std::optional<std::string> document = HelpDocumentPath(m_store);
    if (!document) {
        QMessageBox::information(
            m_pFrame.get(), APP_TITLE,
            QStringLiteral("Fehler: Installieren Sie das Programm bitte erneut."));
        return;
    }
    const QString path = FromAnsi(*document);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    // The program registered for HTML files gets the page as one argument of its own, so a
    // path with blanks or quotes cannot change the command.
    const std::optional<std::string> command = HtmlOpenCommand(m_store);
    if (!command)
        return;
    QStringList words = QProcess::splitCommand(FromAnsi(*command));
    if (words.isEmpty())
        return;
    const QString program = words.takeFirst();
    QProcess::startDetached(program, words << path);
}

bool CTavexApp::OnCommand(unsigned id) {
    switch (id) {
        case ID_FILE_NEW:
            if (SaveModified())
                NewDocument();
            return true;
        case ID_FILE_OPEN: {
            const QString path = QFileDialog::getOpenFileName(
                m_pFrame.get(), QStringLiteral("Öffnen"), QString(), FILE_FILTER);
            if (!path.isEmpty())
                OpenDocumentFile(path);
            return true;
        }
        case ID_FILE_SAVE:
            DoSave(m_strPathName);
            return true;
        case ID_FILE_SAVE_AS:
            DoSave(QString());
            return true;
        case ID_APP_ABOUT: {
            CAboutDlg about(m_pFrame.get());
            about.exec();
            return true;
        }
        case ID_HTML_HELP:
            OpenHelp();
            return true;
        default:
            return false;
    }
}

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
