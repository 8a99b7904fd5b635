#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <vector>

#include "document/commandtarget.h"

class CToolBarEx;
class QAction;
class QLabel;
class QMenu;

// The single top-level window: menus, three dockable toolbars, the status bar and the view.
// Commands are QActions carrying their command id; they are routed by id to the targets in
// order, and enabled and checked from the targets' update handlers.
class CMainFrame : public QMainWindow, public CCommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // The view goes in the middle; targets are asked in the given order, the frame last.
    void SetView(QWidget* view);
    void SetCommandTargets(std::vector<CCommandTarget*> targets);
    // Opens a file dropped on the frame or chosen from the recent-file list.
    void SetOpenHandler(std::function<void(const QString&)> open);
    // Asked before the window closes; false keeps it open (the user cancelled).
    void SetCloseGuard(std::function<bool()> canClose);
    // The recent-file list's entries, most recent first.
    void SetRecentFiles(const QStringList& files);

    QAction* Action(unsigned id) const { return m_actions.value(id); }
    CToolBarEx* StandardBar() const { return m_pStandardBar; }
    CToolBarEx* ComponentBar() const { return m_pComponentBar; }
    CToolBarEx* ComplexBar() const { return m_pComplexBar; }
    CToolBarEx* LibraryBar() const { return m_pLibraryBar; }
    QLabel* MessagePane() const { return m_pMessagePane; }

    // Runs the command through the targets; false when nobody handled it.
    bool Route(unsigned id);
    // Asks every command's update handler for its enabled and checked state.
    void UpdateCommands();

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(unsigned id, const QString& text);
    void CreateMenus();
    // "Bibliothek": a submenu per group of the library's catalog, an item per kind.
    QMenu* CreateLibraryMenu();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateAccelerators();
    void ToggleBar(QWidget* bar);

    QHash<unsigned, QAction*> m_actions;
    std::vector<CCommandTarget*> m_targets;
    std::function<void(const QString&)> m_open;
    std::function<bool()> m_canClose;
    CToolBarEx* m_pStandardBar = nullptr;
    CToolBarEx* m_pComponentBar = nullptr;
    CToolBarEx* m_pComplexBar = nullptr;
    CToolBarEx* m_pLibraryBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    QList<QAction*> m_recentActions;
};
