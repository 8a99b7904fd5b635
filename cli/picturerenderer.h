#pragma once

#include <string>

#include "draw/dc.h"

// The bytes of a PNG or an SVG file of `area` as `draw` draws it, white underneath. The
// toolkit that draws them lives in a module beside tavsim, loaded at the first picture, so
// every other command runs without the toolkit's libraries in memory. Empty when the picture
// cannot be made; when the module cannot be loaded, the reason is in `problem` too.
std::string RenderPicture(const CRect& area, const DrawFunction& draw, bool png,
                          std::string& problem);

// The module's one entry, looked up by this name.
using RenderPictureEntry = bool (*)(const CRect* area, const DrawFunction* draw, bool png,
                                    std::string* bytes);
constexpr const char* kRenderPictureEntry = "QuarnRenderPicture";
constexpr const char* kPictureModuleName = "tavsim-pictures.so";
