#pragma once

#include <QString>

// The string table of the commands: the status-bar prompt and the tooltip (empty when a
// command has none).
struct CCommandStrings {
    QString prompt;
    QString tooltip;
};

// The strings of `id`; empty strings for an id without an entry.
CCommandStrings GetCommandStrings(unsigned id);
