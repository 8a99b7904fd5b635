#include "app/qt/helpwindow.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "editor/qt/dialogsupport.h"

CHelpWindow::CHelpWindow(const QUrl& startPage, std::function<bool(const QUrl&)> openInBrowser,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_startPage(startPage),
      m_openInBrowser(std::move(openInBrowser)),
      m_pBrowser(new QTextBrowser(this)),
      m_pBack(new QPushButton(QStringLiteral("Zurück"), this)),
      m_pForward(new QPushButton(QStringLiteral("Vor"), this)),
      m_pOpenInBrowser(new QPushButton(QStringLiteral("Im Browser öffnen"), this)),
      m_pSearch(new QLineEdit(this)),
      m_pSearchResult(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Quarn Hilfe"));
    auto* home = new QPushButton(QStringLiteral("Inhalt"), this);
    auto* next = new QPushButton(QStringLiteral("Weitersuchen"), this);
    m_pSearch->setPlaceholderText(QStringLiteral("Suchen auf dieser Seite"));
    m_pSearch->setClearButtonEnabled(true);
    m_pBack->setToolTip(QStringLiteral("Zurück (Alt+Links)"));
    m_pForward->setToolTip(QStringLiteral("Vor (Alt+Rechts)"));
    m_pOpenInBrowser->setEnabled(static_cast<bool>(m_openInBrowser));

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
    layout->addWidget(m_pBrowser, 1);

    // Links to other sites belong to the system's browser; the help's own pages stay here.
    m_pBrowser->setOpenExternalLinks(true);
    m_pBack->setEnabled(false);
    m_pForward->setEnabled(false);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, m_pBack, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, m_pForward, &QWidget::setEnabled);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] { m_pSearchResult->clear(); });
    connect(m_pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pForward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, m_pBrowser, &QTextBrowser::home);
    connect(m_pOpenInBrowser, &QPushButton::clicked, this, &CHelpWindow::OpenInBrowser);
    const auto findNext = [this] { FindInPage(m_pSearch->text()); };
    connect(m_pSearch, &QLineEdit::returnPressed, this, findNext);
    connect(next, &QPushButton::clicked, this, findNext);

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

    m_pBrowser->setSource(m_startPage);
    resize(900, 700);
}

void CHelpWindow::ShowStartPage() {
    if (m_pBrowser->source() != m_startPage)
        m_pBrowser->setSource(m_startPage);
    show();
    raise();
    activateWindow();
}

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

void CHelpWindow::OpenInBrowser() {
    if (m_openInBrowser && m_openInBrowser(m_pBrowser->source()))
        return;
    m_pOpenInBrowser->setEnabled(false);
    ShowAppMessage(this, QStringLiteral("Es wurde kein Browser gefunden, der die Seite zeigt."),
                   QMessageBox::Information);
}
