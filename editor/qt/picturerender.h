#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

#include "draw/dc.h"
#include "fileformat/picturename.h"

// Pictures of a part of the logical plane, drawn through the same drawing context as the
// screen: a bitmap for the clipboard and image files, an SVG document for vector pictures.
// Both start white, the view's background, with `area`'s top-left corner at their origin.
QImage RenderToImage(const CRect& area, const DrawFunction& draw);
QByteArray RenderToSvg(const CRect& area, const DrawFunction& draw);
// The picture as the bytes of a PNG or an SVG file; empty when the bitmap cannot be made.
QByteArray RenderToFile(const CRect& area, const DrawFunction& draw, bool png);
// The picture into a PNG or SVG file chosen by the extension, through the one atomic path.
// False when the extension is neither or the picture cannot be made or written.
bool WritePicture(const CRect& area, const DrawFunction& draw, const std::string& path);
