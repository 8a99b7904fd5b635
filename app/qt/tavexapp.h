#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "app/qt/qsettingsstore.h"
#include "app/qt/qtdocumentui.h"
#include "document/commandtarget.h"

class CMainFrame;
class CTavexDoc;
class CTavexViewWidget;

// The application object of tavex: one frame, one view and one document for the whole run.
// It carries the framework's part of the file commands (the file dialogs, the question
// whether to save changes, the recent-file list, the window title), the About box and the
// help command.
class CTavexApp : public CCommandTarget {
public:
    CTavexApp();
    ~CTavexApp() override;

    // The start-up sequence; false ends the program. `arguments` without the program name.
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
    // The recent-file list's profile: tavex.ini beside the settings.
    static QString ProfilePath();

private:
    bool NewDocument();
    // Saves under `path`, or asks for a name when it is empty; true when saved.
    bool DoSave(const QString& path);
    void SetPathName(const QString& path);
    void AddToRecentFileList(const QString& path);
    void UpdateTitle();
    void OpenHelp();
    // Shown to the user as the document's name: "Unbenannt" until it has a file.
    QString Title() const;

    CQSettingsStore m_store;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CQtDocumentUi> m_pUi;
    std::unique_ptr<CTavexDoc> m_pDocument;
    CTavexViewWidget* m_pView = nullptr;
    QString m_strPathName;
    QStringList m_recentFiles;
};
