/*
 * Builds the window's menus, bars and keys around one table of actions keyed by command id, so a
 * command has a single action however many places show it. A triggered action goes to Route(),
 * which offers the id to the targets in order and then to the frame's own OnCommand().
 * UpdateCommands() asks in the same order for the enabled and checked state; it runs on a timer,
 * when a menu opens and after a routed command. The menus must be built first, because the first
 * MakeAction() call for an id fixes its text. Opening files and the leave to close are handed to
 * functions set by the owner.
 */
#include "editor/qt/mainframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <iterator>

#include "editor/qt/commandstrings.h"
#include "editor/qt/toolbarex.h"
#include "editor/qt/toolbarlayout.h"
#include "library/librarycatalog.h"
#include "model/commandids.h"
#include "resources/resourceloader.h"

namespace {

// A longer list is cut to this many entries, which are numbered from 1.
constexpr int MAX_RECENT_FILES = 4;
// The update handlers run this often while the program idles, as the framework does.
constexpr int UPDATE_INTERVAL_MS = 100;

// The shortcut text after the tab is shown as given; the keys are bound separately.
struct MenuItem {
    unsigned id;  // 0: separator
    // Read as UTF-8. A separator's null is never looked at.
    const char* text;
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setAcceptDrops(true);
    // The toolbar pictures belong to the buttons; the menus show texts only.
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    setDockNestingEnabled(true);
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateAccelerators();
    resize(800, 600);
    // Menus refresh when they open, but toolbar buttons are in view all the time. This timer keeps
    // them current without the targets having to report a change; as a child of the frame it ends
    // with it.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    idle->start(UPDATE_INTERVAL_MS);
}

// Returns the action of a command, creating it on the first call. Later calls ignore `text`: the
// menu makes ID_FILE_NEW with "&Neu\tStrg+N", so a toolbar asking for the same id gets that action
// and not one named after its tooltip. The frame owns the actions.
QAction* CMainFrame::MakeAction(unsigned id, const QString& text) {
    QAction* action = m_actions.value(id);
    if (action)
        return action;
    action = new QAction(text, this);
    action->setData(id);
    const CCommandStrings strings = GetCommandStrings(id);
    action->setStatusTip(strings.prompt);
    // With an empty tooltip the action falls back to its own text.
    action->setToolTip(strings.tooltip.isEmpty() ? QString() : strings.tooltip);
    const QIcon icon = LoadToolbarIcon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    // The id is captured by value, since the parameter is gone by the time the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, id] { Route(id); });
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::CreateMenus() {
    // Appends the items in the given order, so a menu can be filled in several calls with other
    // entries or submenus between them.
    const auto addItems = [this](QMenu* menu, std::initializer_list<MenuItem> items) {
        for (const MenuItem& item : items) {
            if (item.id == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeAction(item.id, QString::fromUtf8(item.text)));
        }
    };

    m_pFileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    addItems(m_pFileMenu, {{ID_FILE_NEW, "&Neu\tStrg+N"},
                           {ID_FILE_OPEN, "Ö&ffnen...\tStrg+O"},
                           {ID_FILE_SAVE, "S&peichern\tStrg+S"},
                           {ID_FILE_SAVE_AS, "Speichern &unter..."},
                           {0, nullptr}});
    // Marks the place of the recent files: SetRecentFiles() inserts its entries before this item
    // and hides it while there are some. It stays greyed in UpdateCommands().
    m_pRecentPlaceholder = MakeAction(ID_FILE_MRU_FILE1, QStringLiteral("Letzte Datei"));
    m_pFileMenu->addAction(m_pRecentPlaceholder);
    addItems(m_pFileMenu, {{0, nullptr}, {ID_APP_EXIT, "&Beenden"}});

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    addItems(edit, {{ID_UNDO, "&Rückgängig\tStrg+Z"},
                    {ID_REDO, "&Wiederholen"},
                    {0, nullptr},
                    {ID_EDIT_CUT, "&Ausschneiden\tStrg+X"},
                    {ID_EDIT_COPY, "&Kopieren\tStrg+C"},
                    {ID_EDIT_PASTE, "E&infügen\tStrg+V"},
                    {ID_DELETE_SELECTION, "&Löschen\tEntf"},
                    {ID_SELECT_ALL, "Alles markieren\tStrg+A"}});

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    addItems(view, {{ID_VIEW_STATUS_BAR, "S&tatusleiste"}});
    QMenu* bars = view->addMenu(QStringLiteral("&Symbolleisten"));
    addItems(bars, {{ID_VIEW_TOOLBAR, "Standard"},
                    {ID_VIEW_COMPONENT_BAR, "&Bauteile"},
                    {ID_VIEW_COMPLEX_BAR, "Komplexe Bauteile"},
                    {ID_VIEW_LIBRARY_BAR, "B&ibliothek"}});
    addItems(view, {{ID_SIMULATE, "Simulieren\tStrg+G"}});
    addItems(view, {{0, nullptr},
                    {ID_TEST_CIRCUIT, "Schaltung &testen..."},
                    {ID_MAKE_TEST_TABLE, "Testtabelle &erzeugen..."},
                    {ID_ANALYZE_CIRCUIT, "Schaltung &analysieren …"}});
    addItems(view, {{0, nullptr},
                    {ID_VIEW_TIMELINE, "&Zeitdiagramm"},
                    {ID_TIMELINE_SHOW, "Im Zeitdiagramm &zeigen"},
                    {ID_TIMELINE_HIDE, "Aus dem Zeitdiagramm &entfernen"},
                    {ID_TIMELINE_EXPORT, "Zeitdiagramm e&xportieren ..."},
                    {0, nullptr},
                    {ID_VIEW_ZOOM_IN, "Vergrößern\tStrg++"},
                    {ID_VIEW_ZOOM_OUT, "Verkleinern\tStrg+-"},
                    {ID_VIEW_ZOOM_ORIGINAL, "Originalgröße\tStrg+0"},
                    {ID_VIEW_ZOOM_FIT, "Ganze Schaltung"}});

    QMenu* library = CreateLibraryMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    addItems(help, {{ID_APP_ABOUT, "Inf&o über Quarn..."}, {ID_HTML_HELP, "HTML Hilfe\tF1"}});

    // The state is refreshed just before a menu appears, so it does not show one up to 100 ms old.
    // The library's submenus are connected where they are made.
    for (QMenu* menu : {m_pFileMenu, edit, view, bars, library, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

// Walks the whole catalog once for each group, so the items of a submenu keep the catalog's order.
// The items come from MakeAction() like the others, so a toolbar button with the same command
// shares its action.
QMenu* CMainFrame::CreateLibraryMenu() {
    QMenu* library = menuBar()->addMenu(QStringLiteral("B&ibliothek"));
    for (LibraryGroup group : LibraryGroupsInUse()) {
        QMenu* submenu = library->addMenu(QString::fromUtf8(LibraryGroupTitle(group)));
        connect(submenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
        for (const CLibraryKindInfo& info : LibraryKinds())
            if (info.group == group)
                submenu->addAction(
                    MakeAction(LibraryInsertCommand(info), QString::fromUtf8(info.title)));
    }
    return library;
}

void CMainFrame::CreateToolBars() {
    // The bar at position i is built from TOOLBAR_LAYOUTS[i], so both lists must keep the same
    // order. The assertion below compares only their lengths.
    CToolBarEx** bars[] = {&m_pStandardBar, &m_pComponentBar, &m_pComplexBar, &m_pLibraryBar};
    static_assert(std::size(bars) == std::size(TOOLBAR_LAYOUTS));
    for (std::size_t i = 0; i < std::size(bars); ++i) {
        const CToolbarLayout& layout = TOOLBAR_LAYOUTS[i];
        const CToolbarImageSize size = ToolbarImageSize(layout.resourceId);
        auto* bar =
            new CToolBarEx(QString::fromUtf8(layout.title), QSize(size.width, size.height), this);
        // An id of 0 in the layout is passed on as a null action. The other ids mostly meet an
        // action the menus have made, whose text then stays.
        for (unsigned id : layout.buttons)
            bar->AddButton(id ? MakeAction(id, GetCommandStrings(id).tooltip) : nullptr);
        // Each bar docks on a row of its own, like the framework's docking.
        if (!findChildren<CToolBarEx*>().isEmpty())
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        *bars[i] = bar;
    }
}

// Fills the bar with a message pane that takes the spare width and fixed panes at the right.
void CMainFrame::CreateStatusBar() {
    m_pMessagePane = new QLabel(QStringLiteral("Bereit"), this);
    statusBar()->addWidget(m_pMessagePane, 1);
    // Shown while a simulator runs, whichever tool is chosen: the view enables its command.
    auto* simulation = new QLabel(QStringLiteral("Simulation läuft"), this);
    simulation->setObjectName(QStringLiteral("SIM"));
    simulation->setFrameShape(QFrame::Panel);
    simulation->setFrameShadow(QFrame::Sunken);
    statusBar()->addPermanentWidget(simulation);
    simulation->hide();
    // This action appears in no menu; it only carries a state. Being in m_actions, it is enabled
    // and disabled by UpdateCommands() like a command, and the label follows it. Both start
    // switched off, so they agree before the first update.
    QAction* running = MakeAction(ID_INDICATOR_SIMULATION, QString());
    running->setEnabled(false);
    connect(running, &QAction::changed, simulation,
            [simulation, running] { simulation->setVisible(running->isEnabled()); });
    for (const char* indicator : {"UF", "NUM", "RF"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator), this);
        pane->setObjectName(QString::fromLatin1(indicator));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The lock states are not known to the toolkit; the panes keep their places greyed.
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
    // Status tips of menu items and buttons arrive here as messages. An empty text means that the
    // message has gone, and the pane returns to its idle word.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        m_pMessagePane->setText(message.isEmpty() ? QStringLiteral("Bereit") : message);
    });
}

// Binds the keys to the actions by id. It runs after the menus and toolbars so that it finds their
// actions instead of creating ones without text.
void CMainFrame::CreateAccelerators() {
    const auto bind = [this](unsigned id, std::initializer_list<QKeySequence> keys) {
        QAction* action = m_actions.value(id);
        // A shortcut works only if its action belongs to a widget. An action made here is in no
        // menu or bar, so it is added to the window itself.
        if (!action) {
            action = MakeAction(id, QString());
            addAction(action);
        }
        // Replaces the whole list of keys, so a command's alternatives must be given in one call;
        // a second bind() for the same id would drop the first keys.
        action->setShortcuts(QList<QKeySequence>(keys));
        action->setShortcutContext(Qt::WindowShortcut);
    };
    bind(ID_SELECT_ALL, {QKeySequence(Qt::CTRL | Qt::Key_A)});
    bind(ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    bind(ID_SIMULATE, {QKeySequence(Qt::CTRL | Qt::Key_G)});
    bind(ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    bind(ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    bind(ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    bind(ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    bind(ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    bind(ID_DELETE_SELECTION, {QKeySequence(Qt::Key_Delete)});
    bind(ID_HTML_HELP, {QKeySequence(Qt::Key_F1)});
    bind(ID_APP_EXIT, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // The menu promises Ctrl+Z for undo, so the keys undo (Alt+Backspace as well).
    bind(ID_UNDO, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    bind(ID_REDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Where "+" needs Umschalt, Strg++ arrives with it, or as Strg+= when Umschalt is left out.
    bind(ID_VIEW_ZOOM_IN,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
          QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    bind(ID_VIEW_ZOOM_OUT, {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    bind(ID_VIEW_ZOOM_ORIGINAL, {QKeySequence(Qt::CTRL | Qt::Key_0)});
}

// The main window takes ownership of the view and deletes the one it replaces.
void CMainFrame::SetView(QWidget* view) {
    setCentralWidget(view);
}

// The order is the priority: the first target that handles a command hides it from the rest. The
// pointers are not owned, and the timer uses them continually, so the targets must live as long as
// they are set here. The update at the end shows the new targets' state at once.
void CMainFrame::SetCommandTargets(std::vector<CCommandTarget*> targets) {
    m_targets = std::move(targets);
    UpdateCommands();
}

// While no function is set, dropped files and recent entries open nothing.
void CMainFrame::SetOpenHandler(std::function<void(const QString&)> open) {
    m_open = std::move(open);
}

void CMainFrame::SetCloseGuard(std::function<bool()> canClose) {
    m_canClose = std::move(canClose);
}

// Rebuilds the entries from scratch. Their actions are not in m_actions, so UpdateCommands() does
// not grey them, and they call m_open directly instead of going through Route().
void CMainFrame::SetRecentFiles(const QStringList& files) {
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    m_pRecentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size() && i < MAX_RECENT_FILES; ++i) {
        // A copy for the handler below, which runs long after the caller's list may be gone.
        const QString path = files[i];
        // The first file gets "&1" and its path, so the digit is its access key in the menu. The
        // path is filled in last, because a "%2" inside it would otherwise be replaced as well.
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), this);
        action->setStatusTip(GetCommandStrings(ID_FILE_MRU_FILE1).prompt);
        connect(action, &QAction::triggered, this, [this, path] {
            if (m_open)
                m_open(path);
        });
        // Each entry goes directly before the placeholder and so after the ones already inserted,
        // which keeps files[0] on top.
        m_pFileMenu->insertAction(m_pRecentPlaceholder, action);
        m_recentActions.append(action);
    }
}

// Stops at the first target that returns true. The state is refreshed on both ways out, since a
// command may change what is enabled or checked, and buttons should not wait for the timer.
bool CMainFrame::Route(unsigned id) {
    for (CCommandTarget* target : m_targets)
        if (target->OnCommand(id)) {
            UpdateCommands();
            return true;
        }
    // The frame comes last, so a target can take over even the frame's own commands by handling
    // their ids.
    const bool handled = OnCommand(id);
    UpdateCommands();
    return handled;
}

// Goes through all actions in m_actions, including the simulation indicator, and takes the state
// from the first handler that knows the id.
void CMainFrame::UpdateCommands() {
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const unsigned id = it.key();
        // Reset for each command, so one that no handler knows ends up disabled and unchecked.
        bool enabled = false;
        bool checked = false;
        bool handled = false;
        for (CCommandTarget* target : m_targets)
            if (target->OnUpdateCommand(id, &enabled, &checked)) {
                handled = true;
                break;
            }
        if (!handled)
            handled = OnUpdateCommand(id, &enabled, &checked);
        // A command nobody handles is greyed, as the framework does.
        QAction* action = it.value();
        if (action == m_pRecentPlaceholder)
            enabled = false;
        // The setters are called only on a difference, so a tick without changes leaves the
        // actions alone.
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
        // Checkable only while checked: a menu item shows its mark and a button looks
        // pressed just then, and no empty check box stands beside the other items.
        if (action->isCheckable() != checked)
            action->setCheckable(checked);
        // Comes after the checkable flag, because an action that is not checkable cannot be
        // checked. Qt flips a checked action on a click before it reports it; this brings the mark
        // back to what the handlers say.
        if (action->isChecked() != checked)
            action->setChecked(checked);
    }
}

void CMainFrame::ToggleBar(QWidget* bar) {
    bar->setVisible(!bar->isVisible());
}

// The frame's own commands: showing or hiding the bars, and leaving. False for any other id lets
// Route() report it as unhandled.
bool CMainFrame::OnCommand(unsigned id) {
    switch (id) {
        case ID_VIEW_TOOLBAR:
            ToggleBar(m_pStandardBar);
            return true;
        case ID_VIEW_COMPONENT_BAR:
            ToggleBar(m_pComponentBar);
            return true;
        case ID_VIEW_COMPLEX_BAR:
            ToggleBar(m_pComplexBar);
            return true;
        case ID_VIEW_LIBRARY_BAR:
            ToggleBar(m_pLibraryBar);
            return true;
        case ID_VIEW_STATUS_BAR:
            ToggleBar(statusBar());
            return true;
        case ID_APP_EXIT:
            // Goes through closeEvent(), so the close guard is asked here as it is for the
            // window's own close button. The command counts as handled even when the guard keeps
            // the window open.
            close();
            return true;
        default:
            return false;
    }
}

// Mirrors OnCommand(): each id handled there is reported as enabled here, or it would be greyed
// and could not be chosen. A bar's command is checked while the bar is visible, which also needs
// the frame itself to be shown.
bool CMainFrame::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    QWidget* bar = nullptr;
    switch (id) {
        case ID_VIEW_TOOLBAR:
            bar = m_pStandardBar;
            break;
        case ID_VIEW_COMPONENT_BAR:
            bar = m_pComponentBar;
            break;
        case ID_VIEW_COMPLEX_BAR:
            bar = m_pComplexBar;
            break;
        case ID_VIEW_LIBRARY_BAR:
            bar = m_pLibraryBar;
            break;
        case ID_VIEW_STATUS_BAR:
            bar = statusBar();
            break;
        case ID_APP_EXIT:
            *enabled = true;
            *checked = false;
            return true;
        default:
            // The flags are left untouched, so UpdateCommands() keeps its false values.
            return false;
    }
    *enabled = true;
    *checked = bar->isVisible();
    return true;
}

// Without this acceptance no drop would be delivered. Any URL is let in here; dropEvent() looks
// for a local file among them.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// URLs that are not local files are passed over. If a web address and two files are dropped, the
// first of the files is opened; with no file at all the drop is not accepted.
void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Like the framework, a drop opens one document: the first file.
    for (const QUrl& url : urls)
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            // The drag may have begun in another program's window, so the frame comes forward
            // before the file is opened.
            activateWindow();
            if (m_open)
                m_open(url.toLocalFile());
            return;
        }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Without a guard the window simply closes. Ignoring the event is what keeps it open when the
    // guard returns false.
    if (m_canClose && !m_canClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
