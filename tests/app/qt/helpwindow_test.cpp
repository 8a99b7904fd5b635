/*
 * Drives the help window through its own widgets, on the help pages of the source tree. The window
 * gets the start page and a function that hands a page to a browser; that function's presence and
 * its result decide whether the browser button is enabled. The last test searches all pages and
 * follows a hit from the list into the page.
 */
#include "app/qt/helpwindow.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/qtapp.h"

namespace {

const QUrl kStart = QUrl::fromLocalFile(QUARN_SOURCE_DIR "/help/index.html");
const QUrl kTools = QUrl::fromLocalFile(QUARN_SOURCE_DIR "/help/werkzeuge.html");

TEST(HelpWindow, TheBrowserButtonHandsOverThePageShown) {
    EnsureQtApp();
    QList<QUrl> handed;
    CHelpWindow help(kStart, [&handed](const QUrl& page) {
        handed << page;
        return true;
    });
    help.Browser()->setSource(kTools);
    ASSERT_TRUE(help.BrowserButton()->isEnabled());
    help.BrowserButton()->click();
    EXPECT_EQ(handed, QList<QUrl>{kTools});
    EXPECT_TRUE(help.BrowserButton()->isEnabled());
}

TEST(HelpWindow, WithoutABrowserTheButtonIsGreyedOrGreysItselfAfterAFailure) {
    EnsureQtApp();
    // An empty function means there is no browser, so the button is disabled from the start and
    // not only after a click.
    EXPECT_FALSE(CHelpWindow(kStart, {}).BrowserButton()->isEnabled());

    CHelpWindow help(kStart, [](const QUrl&) { return false; });
    help.show();
    // The click has to happen inside the catcher, which collects the message box that the failed
    // hand-over brings up.
    const CaughtMessages caught = CatchMessageBoxes([&] { help.BrowserButton()->click(); });
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_EQ(caught.texts[0], "Es wurde kein Browser gefunden, der die Seite zeigt.");
    EXPECT_FALSE(help.BrowserButton()->isEnabled());
}

TEST(HelpWindow, WithoutABrowserTheGreyedButtonSaysWhy) {
    EnsureQtApp();
    CHelpWindow help(kStart, {}, nullptr, "Kein Browser: Das Programm xdg-open fehlt.");
    EXPECT_FALSE(help.BrowserButton()->isEnabled());
    EXPECT_EQ(help.BrowserButton()->toolTip(), "Kein Browser: Das Programm xdg-open fehlt.");
}

TEST(HelpWindow, TheSearchListsEveryPageThatHoldsTheTextAndAHitShowsIt) {
    EnsureQtApp();
    CHelpWindow help(kStart, {});
    // "Rückblick" is explained on the timeline's page, not on the table of contents alone.
    const int pages = help.FindInAllPages("rückblick");
    ASSERT_GT(pages, 1);
    QStringList titles;
    for (int i = 0; i < help.HitList()->count(); ++i) titles << help.HitList()->item(i)->text();
    EXPECT_TRUE(titles.filter(QRegularExpression("^Zeitdiagramm und Rückblick \\(\\d+ Treffer\\)$"))
                    .size() == 1)
        << titles.join(", ").toStdString();

    // The row is looked up by title, so the test does not depend on the order of the hits.
    const int row = titles.indexOf(titles.filter("Zeitdiagramm und Rückblick").first());
    // Emitting the signal directly stands for a click on the entry, so the list needs neither to
    // be shown nor to have a layout.
    help.HitList()->itemClicked(help.HitList()->item(row));
    EXPECT_TRUE(help.Browser()->source().toLocalFile().endsWith("zeitdiagramm.html"));
    EXPECT_EQ(help.Browser()->textCursor().selectedText().toLower().toStdString(), "rückblick");

    EXPECT_EQ(help.FindInAllPages("kein Wort der Hilfe xyzzy"), 0);
    EXPECT_EQ(help.HitList()->count(), 0);
}

}  // namespace
