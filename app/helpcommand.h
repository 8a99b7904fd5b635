#pragma once

#include <optional>
#include <string>

class CSettingsStore;

// The help's start page: the "HELP" directory of the installation followed by
// "index.html"; nullopt when the installation did not record one.
std::optional<std::string> HelpDocumentPath(CSettingsStore& store);

// The program registered for ".htm" files, as the command line of its "open" verb cut
// before the document placeholder ("%1" in quotes, else %1); nullopt when none is
// registered. The document is passed to it as one argument of its own.
std::optional<std::string> HtmlOpenCommand(CSettingsStore& store);

// A command line cut before its document placeholder, or whole when it has none.
std::string CutAtDocumentPlaceholder(const std::string& commandLine);
