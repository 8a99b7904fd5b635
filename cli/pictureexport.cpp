#include "cli/pictureexport.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>

#include "components/complexcomponent.h"
#include "editor/qt/picturerender.h"
#include "editor/viewpainter.h"

namespace {

constexpr int EXPORT_MARGIN = 20;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The union of the children's rectangles; a wire's may be a line without area, so the
// corners are gathered directly.
CRect Bounds(CComplexComponent* level) {
    CRect bounds;
    bool first = true;
    for (CComponent* child : level->m_children) {
        CRect rect;
        child->GetRect(&rect);
        rect = rect.Normalized();
        if (first) {
            bounds = rect;
            first = false;
        } else {
            bounds.left = std::min(bounds.left, rect.left);
            bounds.top = std::min(bounds.top, rect.top);
            bounds.right = std::max(bounds.right, rect.right);
            bounds.bottom = std::max(bounds.bottom, rect.bottom);
        }
    }
    return bounds.Inflated(EXPORT_MARGIN);
}

}  // namespace

bool ExportPicture(CComplexComponent* level, const std::string& path, bool grid) {
    const CRect area = Bounds(level);
    const DrawFunction draw = [level, grid](CDC& dc) {
        CViewPainter::Paint(&dc, level, nullptr, grid, {});
    };
    const QString file = QString::fromLocal8Bit(path.c_str());
    if (EndsWith(path, ".png") || EndsWith(path, ".PNG")) {
        return RenderToImage(area, draw).save(file, "PNG");
    }
    if (EndsWith(path, ".svg") || EndsWith(path, ".SVG")) {
        QFile out(file);
        const QByteArray svg = RenderToSvg(area, draw);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(svg) == svg.size();
    }
    return false;
}
