#pragma once

#include <string>

class CComplexComponent;

// Draws the level as the view paints it, cropped to its components' bounds plus 20 units, into
// a PNG or SVG file chosen by the extension, written through the one atomic path. Empty on
// success; otherwise the German message why no picture was written (an old file then stays as
// it was).
std::string ExportPicture(CComplexComponent* level, const std::string& path, bool grid);
