#pragma once

#include <QMimeData>
#include <QString>
#include <optional>
#include <string>

#include "editor/qt/picturerender.h"

// The clipboard format of circuit text; on Windows Qt maps it to the registered format of
// that name, elsewhere it is the format's name between processes.
extern const QString CIRCUIT_MIME_TYPE;

// The clipboard contents of a copy: the circuit text (zero-terminated, as the registered
// format carries it), a bitmap and an SVG picture of `bounds`. No plain text is offered, so
// a text editor pastes nothing.
QMimeData* CircuitMimeData(const std::string& circuitText, const CRect& bounds,
                           const DrawFunction& draw);
// The circuit text of clipboard data, up to its terminating zero; nullopt without one.
std::optional<std::string> CircuitTextOf(const QMimeData* data);

void WriteCircuitClipboard(const std::string& circuitText, const CRect& bounds,
                           const DrawFunction& draw);
std::optional<std::string> ReadCircuitClipboard();
