#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class QWidget;

// A filter of the form "ICs (*.ic)|*.ic|Alle Dateien (*.*)|*.*||" as Qt's name filters; a
// "*.*" pattern becomes "*", which on every platform also matches names without a dot.
QString QtNameFilter(const std::string& filter);

// The common file dialog: saving asks before overwriting, opening wants an existing file.
// `defaultExt` comes without the dot and is appended to a name typed without extension.
// nullopt when the user cancels.
std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, bool save,
                                                   const std::string& defaultExt,
                                                   const std::string& proposedName,
                                                   const std::string& filter);
