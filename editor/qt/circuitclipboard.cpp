/*
 * Packs a copied circuit for the clipboard in three forms and gets the circuit text back out.
 * Writing builds one QMimeData with the text under the private format, a rendered image and an
 * SVG; reading looks only at the private format. The zero byte added on the way out is what the
 * reader cuts at on the way in.
 */
#include "editor/qt/circuitclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

const QString CIRCUIT_MIME_TYPE =
    QStringLiteral("application/x-qt-windows-mime;value=\"Quarn Clipboard Format\"");

// The returned object has no parent, so it belongs to the caller until something takes it over.
QMimeData* CircuitMimeData(const std::string& circuitText, const CRect& bounds,
                           const DrawFunction& draw) {
    auto* data = new QMimeData;
    QByteArray text = QByteArray::fromStdString(circuitText);
    // The zero becomes part of the data: "abc" is stored as four bytes.
    text.append('\0');
    data->setData(CIRCUIT_MIME_TYPE, text);
    data->setImageData(RenderToImage(bounds, draw));
    data->setData(QStringLiteral("image/svg+xml"), RenderToSvg(bounds, draw));
    return data;
}

std::optional<std::string> CircuitTextOf(const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(CIRCUIT_MIME_TYPE))
        return std::nullopt;
    const QByteArray bytes = data->data(CIRCUIT_MIME_TYPE);
    // Data without a zero is taken whole; text starting with one gives an empty string, not
    // nullopt.
    const qsizetype end = bytes.indexOf('\0');
    return (end < 0 ? bytes : bytes.left(end)).toStdString();
}

void WriteCircuitClipboard(const std::string& circuitText, const CRect& bounds,
                           const DrawFunction& draw) {
    // The clipboard takes ownership of the data, so nothing is deleted here.
    QGuiApplication::clipboard()->setMimeData(CircuitMimeData(circuitText, bounds, draw));
}

std::optional<std::string> ReadCircuitClipboard() {
    return CircuitTextOf(QGuiApplication::clipboard()->mimeData());
}
