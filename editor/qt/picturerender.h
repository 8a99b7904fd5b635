#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

#include "draw/dc.h"

// Pictures of a part of the logical plane, drawn through the same drawing context as the
// screen: a bitmap for the clipboard and image files, an SVG document for vector pictures.
// Both start white, the view's background, with `area`'s top-left corner at their origin.
using DrawFunction = std::function<void(CDC&)>;

QImage RenderToImage(const CRect& area, const DrawFunction& draw);
QByteArray RenderToSvg(const CRect& area, const DrawFunction& draw);
