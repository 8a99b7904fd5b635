/*
 * Fills a settings store with the entries a test needs and checks what the help start page and the
 * HTML viewer's command are read as, along with how a command line is cut before its document
 * placeholder.
 */
#include "app/helpcommand.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/memorysettingsstore.h"

TEST(HelpCommand, StartPageLiesInTheHelpDirectory) {
    CMemorySettingsStore store;
    EXPECT_FALSE(HelpDocumentPath(store));
    store.SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\HELP", "/opt/quarn/help");
    EXPECT_EQ(HelpDocumentPath(store),
              (std::filesystem::path("/opt/quarn/help") / "index.html").string());
}

TEST(HelpCommand, CommandLineIsCutBeforeTheDocumentPlaceholder) {
    const struct {
        const char* line;
        const char* cut;
    } cases[] = {
        {"browser --new \"%1\" --flag", "browser --new "},
        {"browser %1", "browser "},
        {"browser -url \"%1\"", "browser -url "},
        {"browser", "browser"},
    };
    // A quote directly before %1 is cut away with it, while the space before that stays; a line
    // without the placeholder comes back whole.
    for (const auto& c : cases) EXPECT_EQ(CutAtDocumentPlaceholder(c.line), c.cut) << c.line;
}

TEST(HelpCommand, HtmlProgramIsFoundThroughItsFileType) {
    CMemorySettingsStore store;
    EXPECT_FALSE(HtmlOpenCommand(store));
    store.SetValue(CRootKey::HKEY_CLASSES_ROOT, ".htm", "htmlfile");
    // The file type alone yields no command yet; the lookup goes on from .htm to htmlfile's open
    // command.
    EXPECT_FALSE(HtmlOpenCommand(store));
    store.SetValue(CRootKey::HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "viewer \"%1\"");
    EXPECT_EQ(HtmlOpenCommand(store), "viewer ");
}
