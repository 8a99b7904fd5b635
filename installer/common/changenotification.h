#pragma once

#include <QString>

// Tells the desktop that file associations changed: rebuilds the MIME database and the
// desktop-entry cache below the data home with the tools that are present. Returns an empty
// string on success, else a German description of the tool that failed.
QString NotifyAssociationsChanged();
