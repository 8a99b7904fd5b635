/*
 * Reads from the settings store where the help's start page lies and which command line opens an
 * HTML page.
 */
#include "app/helpcommand.h"

#include <filesystem>

#include "settings/settingsstore.h"

std::optional<std::string> HelpDocumentPath(CSettingsStore& store) {
    store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex");
    const std::optional<std::string> help =
        store.QueryValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\HELP");
    if (!help)
        return std::nullopt;
    return (std::filesystem::path(*help) / "index.html").string();
}

std::string CutAtDocumentPlaceholder(const std::string& commandLine) {
    // The quoted form is tried first so that its opening quote goes too: prog "%1" becomes prog
    // and a space, where a search for %1 alone would leave a stray quote at the end.
    std::size_t cut = commandLine.find("\"%1\"");
    if (cut == std::string::npos)
        cut = commandLine.find("%1");
    return cut == std::string::npos ? commandLine : commandLine.substr(0, cut);
}

std::optional<std::string> HtmlOpenCommand(CSettingsStore& store) {
    const std::optional<std::string> type = store.QueryValue(CRootKey::HKEY_CLASSES_ROOT, ".htm");
    if (!type || type->empty())
        return std::nullopt;
    // The value of ".htm" is only a type name; the command stands under that type's own key.
    const std::optional<std::string> command =
        store.QueryValue(CRootKey::HKEY_CLASSES_ROOT, *type + "\\shell\\open\\command");
    if (!command || command->empty())
        return std::nullopt;
    return CutAtDocumentPlaceholder(*command);
}
