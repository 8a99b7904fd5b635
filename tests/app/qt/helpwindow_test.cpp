#include "app/qt/helpwindow.h"

#include <gtest/gtest.h>

#include <QPushButton>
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
    EXPECT_FALSE(CHelpWindow(kStart, {}).BrowserButton()->isEnabled());

    CHelpWindow help(kStart, [](const QUrl&) { return false; });
    help.show();
    const CaughtMessages caught = CatchMessageBoxes([&] { help.BrowserButton()->click(); });
    ASSERT_EQ(caught.texts.size(), 1);
    EXPECT_EQ(caught.texts[0], "Es wurde kein Browser gefunden, der die Seite zeigt.");
    EXPECT_FALSE(help.BrowserButton()->isEnabled());
}

}  // namespace
