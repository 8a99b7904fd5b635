#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <string>

#include "editor/dc.h"

// Pictures of a part of the logical plane, drawn through the same drawing context as the
// screen: a bitmap for the clipboard and image files, an SVG document for vector pictures.
// Both start white, the view's background, with `area`'s top-left corner at their origin.
using DrawFunction = std::function<void(CDC&)>;

QImage RenderToImage(const CRect& area, const DrawFunction& draw);
QByteArray RenderToSvg(const CRect& area, const DrawFunction& draw);
// The picture into a PNG or SVG file chosen by the extension (in either case). False when the
// picture cannot be written or the extension is neither.
bool WritePicture(const CRect& area, const DrawFunction& draw, const std::string& path);
