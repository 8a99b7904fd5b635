#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "app/filestamp.h"
#include "app/qt/qsettingsstore.h"
#include "app/qt/qtdocumentui.h"
#include "document/commandtarget.h"

class CHelpWindow;
class CMainFrame;
class CRecoveryStore;
class CTavexDoc;
class CTavexViewWidget;
class QTimer;

// Where the autosave interval lives, under HKEY_LOCAL_MACHINE: seconds, 0 turns it off.
extern const char AUTOSAVE_KEY[];
extern const char AUTOSAVE_VALUE[];

// The application object of tavex: one frame, one view and one document for the whole run.
// It carries the framework's part of the file commands (the file dialogs, the question
// whether to save changes, the recent-file list, the window title), the About box, the
// help window, and the recovery copies of unsaved changes.
class CTavexApp : public CCommandTarget {
public:
    CTavexApp();
    ~CTavexApp() override;

    // The start-up sequence; false ends the program. `arguments` without the program name.
    // A file that cannot be opened is reported and the editor starts with an empty document.
    bool InitInstance(const QStringList& arguments);

    // Opens `path` as the document after asking whether to save the changes of the current
    // one; true when it was opened.
    bool OpenDocumentFile(const QString& path);
    // Asks whether to save the changes and saves when told; false when the user cancelled
    // or the save failed.
    bool SaveModified();

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    CMainFrame* Frame() const { return m_pFrame.get(); }
    CTavexDoc* Document() const { return m_pDocument.get(); }
    CTavexViewWidget* ViewWidget() const { return m_pView; }
    const QString& PathName() const { return m_strPathName; }
    CHelpWindow* HelpWindow() const;
    CRecoveryStore* Recovery() const { return m_pRecovery.get(); }
    // The recent-file list's profile: tavex.ini beside the settings.
    static QString ProfilePath();
    // The name filter of the document dialogs.
    static QString FileFilter();

    // Writes the recovery copy of a document with unsaved changes (the autosave timer's
    // work); false when there was nothing to write or it could not be written.
    bool WriteRecoveryCopy();

private:
    bool NewDocument();
    // Saves under `path`, or asks for a name when it is empty; true when saved.
    bool DoSave(const QString& path);
    // "Speichern": the document's own file, unless it must first be chosen again or someone
    // else has written it since it was opened or saved here.
    bool Save();
    // Remembers what the document's file holds now (after opening or saving it).
    void StampFile(const std::filesystem::path& file, bool saved);
    void SetPathName(const QString& path);
    void AddToRecentFileList(const QString& path);
    void UpdateTitle();
    void OpenHelp();
    // The page in the system's browser, or in the program registered for ".htm" files.
    bool OpenInBrowser(const QUrl& page);
    // Why no browser can show the help's pages, or empty when one can.
    QString NoBrowserReason();
    void StartAutosave();
    // The setting "Zeitdiagrammaenderungen": how many changes the timing diagram keeps.
    void LimitTimeline();
    // Offers the copies that crashed sessions left, one after another; the first one the
    // user takes becomes the document.
    void OfferRecovery();
    // Shown to the user as the document's name: "Unbenannt" until it has a file.
    QString Title() const;

    CQSettingsStore m_store;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CQtDocumentUi> m_pUi;
    std::unique_ptr<CTavexDoc> m_pDocument;
    CTavexViewWidget* m_pView = nullptr;
    QString m_strPathName;
    QStringList m_recentFiles;
    // After a read with errors or a recovery the next save asks for the name.
    bool m_bSaveAsFirst = false;
    // The document's file as this editor last read or wrote it.
    CFileStamp m_fileStamp;
    bool m_bStampedBySave = false;
    QPointer<CHelpWindow> m_pHelp;
    std::unique_ptr<CRecoveryStore> m_pRecovery;
    QTimer* m_pAutosave = nullptr;
};
