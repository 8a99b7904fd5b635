#pragma once

#include <QFont>
#include <QFontMetrics>

#include "draw/dc.h"

// A Qt font with its metrics, made once per face, size and weight for the whole program:
// resolving a family goes through the system's font configuration, far too slow for every
// text of every component. The named faces resolve to their metric twins where those are
// installed, the size in pixels at 96 dots per inch.
class CFontFace {
public:
    explicit CFontFace(const QFont& f) : font(f), metrics(f) {}

    // The face standing for a point font; it lives as long as the program.
    static const CFontFace& For(const CFont& font);

    QFont font;
    QFontMetrics metrics;
};
