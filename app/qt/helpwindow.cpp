/*
 * Shows the help's pages in a text browser and searches them in two ways: within the page shown,
 * by moving the browser's text cursor, and through the whole folder, by counting hits in a
 * plain-text copy of the pages. Enter in the search field runs both, while "Weitersuchen" only
 * moves on in the page. A click on a listed page loads it and hands over to the page search. The
 * label beside the field carries the outcome and is cleared when the page changes.
 */
#include "app/qt/helpwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/qt/dialogsupport.h"

CHelpWindow::CHelpWindow(const QUrl& startPage, std::function<bool(const QUrl&)> openInBrowser,
                         QWidget* parent, const QString& noBrowserReason)
    : QWidget(parent, Qt::Window),
      m_startPage(startPage),
      m_openInBrowser(std::move(openInBrowser)),
      m_pBrowser(new QTextBrowser(this)),
      m_pBack(new QPushButton(QStringLiteral("Zurück"), this)),
      m_pForward(new QPushButton(QStringLiteral("Vor"), this)),
      m_pOpenInBrowser(new QPushButton(QStringLiteral("Im Browser öffnen"), this)),
      m_pSearch(new QLineEdit(this)),
      m_pSearchResult(new QLabel(this)),
      m_pHits(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Quarn Hilfe"));
    auto* home = new QPushButton(QStringLiteral("Inhalt"), this);
    auto* next = new QPushButton(QStringLiteral("Weitersuchen"), this);
    m_pSearch->setPlaceholderText(QStringLiteral("Suchen in der Hilfe"));
    m_pSearch->setClearButtonEnabled(true);
    m_pBack->setToolTip(QStringLiteral("Zurück (Alt+Links)"));
    m_pForward->setToolTip(QStringLiteral("Vor (Alt+Rechts)"));
    if (m_openInBrowser)
        m_pOpenInBrowser->setToolTip(QStringLiteral("Zeigt diese Seite im Browser des Systems"));
    else
        GreyBrowserButton(noBrowserReason);
    m_pHits->hide();

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(m_pBack), static_cast<QWidget*>(m_pForward),
                            static_cast<QWidget*>(home)})
        bar->addWidget(widget);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Suchen:"), this));
    bar->addWidget(m_pSearch, 1);
    bar->addWidget(next);
    bar->addWidget(m_pSearchResult);
    bar->addSpacing(12);
    bar->addWidget(m_pOpenInBrowser);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_pHits);
    layout->addWidget(m_pBrowser, 1);

    // Links to other sites belong to the system's browser; the help's own pages stay here.
    m_pBrowser->setOpenExternalLinks(true);
    // Both start grey because nothing has been visited yet; from here on the browser's signals
    // switch them.
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] { m_pSearchResult->clear(); });
    connect(m_pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, m_pBrowser, &QTextBrowser::home);
    connect(m_pOpenInBrowser, &QPushButton::clicked, this, &CHelpWindow::OpenInBrowser);
    // Reads the field at the moment of the call, so the button and the shortcut search for what
    // stands there now, without building the hit list again.
    const auto findNext = [this] { FindInPage(m_pSearch->text()); };
    connect(m_pSearch, &QLineEdit::returnPressed, this, &CHelpWindow::Search);
    connect(next, &QPushButton::clicked, this, findNext);
    // A click may also count as an activation, depending on the platform. ShowHit starts from the
    // top each time, so a second run selects the same place.
    connect(m_pHits, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowHit(m_pHits->row(item)); });
    connect(m_pHits, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowHit(m_pHits->row(item)); });

    const auto shortcut = [this](QKeySequence keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_pBrowser->backward(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_pBrowser->forward(); });
    shortcut(QKeySequence::Find, [this] {
        m_pSearch->setFocus();
        m_pSearch->selectAll();
    });
    shortcut(QKeySequence::FindNext, findNext);

    // Loaded after the connections are made, so that the buttons and the label follow from the
    // first page on.
    m_pBrowser->setSource(m_startPage);
    resize(900, 700);
}

void CHelpWindow::ShowStartPage() {
    // When the start page is already shown it is not loaded again, and the reader's place in it
    // stays.
    if (m_pBrowser->source() != m_startPage)
        m_pBrowser->setSource(m_startPage);
    show();
    raise();
    activateWindow();
}

// The search runs on from the text cursor, which find() leaves at the hit, so repeated calls walk
// through the page. With a single place in the page, the second call fails at first, wraps to the
// top and selects the same place again.
bool CHelpWindow::FindInPage(const QString& text) {
    m_pSearchResult->clear();
    if (text.isEmpty())
        return false;
    if (m_pBrowser->find(text))
        return true;
    // Past the last place the search starts again at the top.
    QTextCursor cursor = m_pBrowser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_pBrowser->setTextCursor(cursor);
    if (m_pBrowser->find(text))
        return true;
    m_pSearchResult->setText(QStringLiteral("Nicht gefunden"));
    return false;
}

// Filled on the first search, not when the window opens, because each page has to be parsed. The
// start page must be a local file, since its folder is the one that is listed.
const std::vector<CHelpWindow::Page>& CHelpWindow::Pages() {
    if (m_bPagesRead)
        return m_pages;
    // Set before reading, so that a folder without readable pages is not gone through again at
    // each search.
    m_bPagesRead = true;
    const QDir folder = QFileInfo(m_startPage.toLocalFile()).dir();
    QStringList names = folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // The table of contents first, the other pages in the order of their names.
    const QString start = QFileInfo(m_startPage.toLocalFile()).fileName();
    if (names.removeOne(start))
        names.prepend(start);
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Parsing the HTML leaves only the visible text, so a search for "table" does not count
        // tags.
        QTextDocument document;
        document.setHtml(QString::fromUtf8(file.readAll()));
        QString title = document.metaInformation(QTextDocument::DocumentTitle);
        // The program's name in front is dropped for the list: "Quarn – Drucken" becomes
        // "Drucken". A page without a title is listed by its file name.
        title.remove(QRegularExpression(QStringLiteral("^Quarn\\s*–\\s*")));
        m_pages.push_back({QUrl::fromLocalFile(folder.filePath(name)),
                           title.isEmpty() ? name : title, document.toPlainText()});
    }
    return m_pages;
}

int CHelpWindow::FindInAllPages(const QString& text) {
    m_pHits->clear();
    // Kept apart from the search field, whose text may have been edited by the time a hit is
    // clicked.
    m_hitsText = text;
    if (text.isEmpty()) {
        m_pHits->hide();
        return 0;
    }
    for (const Page& page : Pages()) {
        const int count = page.text.count(text, Qt::CaseInsensitive);
        if (count == 0)
            continue;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2 Treffer)").arg(page.title).arg(count), m_pHits);
        // Pages without a hit get no row, so a row number is no index into m_pages; the item
        // carries its address itself.
        item->setData(Qt::UserRole, page.url);
    }
    // As high as its hits, up to six rows, so the page keeps the room.
    const int rows = std::min(m_pHits->count(), 6);
    // With ten hits, rows 18 pixels high and a frame of 1, this gives 6 * 18 + 2 + 4 = 114 pixels;
    // the other four are reached by scrolling.
    if (rows > 0)
        m_pHits->setFixedHeight(rows * m_pHits->sizeHintForRow(0) + 2 * m_pHits->frameWidth() + 4);
    m_pHits->setVisible(rows > 0);
    return m_pHits->count();
}

void CHelpWindow::Search() {
    const QString text = m_pSearch->text();
    const int pages = FindInAllPages(text);
    // FindInPage comes second because it writes "Nicht gefunden" into the label, which is replaced
    // here when other pages hold the text. An empty field gives 0 pages and leaves the label
    // empty.
    if (!FindInPage(text) && pages > 0)
        m_pSearchResult->setText(QStringLiteral("Nicht auf dieser Seite, siehe die Liste"));
}

void CHelpWindow::ShowHit(int row) {
    // Null when the row is outside the list.
    const QListWidgetItem* item = m_pHits->item(row);
    if (!item)
        return;
    const QUrl page = item->data(Qt::UserRole).toUrl();
    if (m_pBrowser->source() != page)
        m_pBrowser->setSource(page);
    // Back to the top even when the page was already shown, since the cursor may stand behind its
    // first place from an earlier search.
    QTextCursor cursor = m_pBrowser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_pBrowser->setTextCursor(cursor);
    FindInPage(m_hitsText);
}

void CHelpWindow::GreyBrowserButton(const QString& reason) {
    m_pOpenInBrowser->setEnabled(false);
    m_pOpenInBrowser->setToolTip(
        reason.isEmpty() ? QStringLiteral("Es wurde kein Browser gefunden, der die Seite zeigt.")
                         : reason);
}

void CHelpWindow::OpenInBrowser() {
    // An empty function would throw when called, so it is tested first.
    if (m_openInBrowser && m_openInBrowser(m_pBrowser->source()))
        return;
    // The button stays grey for the rest of the window's life, as nothing enables it again.
    GreyBrowserButton({});
    ShowAppMessage(this, QStringLiteral("Es wurde kein Browser gefunden, der die Seite zeigt."),
                   QMessageBox::Information);
}
