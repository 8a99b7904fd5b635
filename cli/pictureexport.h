#pragma once

#include <string>

class CComplexComponent;

// Draws the level as the view paints it, cropped to its components' bounds plus 20 units, into
// a PNG or SVG file chosen by the extension. Needs a QGuiApplication. False when the picture
// cannot be written or the extension is neither.
bool ExportPicture(CComplexComponent* level, const std::string& path, bool grid);
