#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The German help in a window of the program's own: its pages with their links and pictures,
// back and forward, a search in the page shown and through every page of the help, and a
// button that hands the page to the system's browser when there is one.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // `openInBrowser` shows a page in the system's browser and tells whether that worked;
    // without it the button is greyed and its tooltip gives `noBrowserReason`.
    CHelpWindow(const QUrl& startPage, std::function<bool(const QUrl&)> openInBrowser,
                QWidget* parent = nullptr, const QString& noBrowserReason = {});

    // Shows the start page again and brings the window to the front.
    void ShowStartPage();
    // Selects the next place of `text` in the page, from the top again after the last one;
    // false when the page does not hold it.
    bool FindInPage(const QString& text);
    // Lists every page of the help's folder that holds `text` (any case), with its title and
    // how often; a click on a hit shows that page at its first place. The number of pages.
    int FindInAllPages(const QString& text);

    QTextBrowser* Browser() const { return m_pBrowser; }
    QLineEdit* SearchField() const { return m_pSearch; }
    QPushButton* BackButton() const { return m_pBack; }
    QPushButton* ForwardButton() const { return m_pForward; }
    QPushButton* BrowserButton() const { return m_pOpenInBrowser; }
    QListWidget* HitList() const { return m_pHits; }

private:
    void OpenInBrowser();
    void Search();
    void ShowHit(int row);
    void GreyBrowserButton(const QString& reason);

    // A page of the help as text, read once for the search through all pages.
    struct Page {
        QUrl url;
        QString title;
        QString text;
    };
    const std::vector<Page>& Pages();

    QUrl m_startPage;
    std::function<bool(const QUrl&)> m_openInBrowser;
    QTextBrowser* m_pBrowser;
    QPushButton* m_pBack;
    QPushButton* m_pForward;
    QPushButton* m_pOpenInBrowser;
    QLineEdit* m_pSearch;
    QLabel* m_pSearchResult;
    QListWidget* m_pHits;
    QString m_hitsText;  // what the hits were found for
    std::vector<Page> m_pages;
    bool m_bPagesRead = false;
};
