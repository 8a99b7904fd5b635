#include "cli/pictureexport.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "cli/picturerenderer.h"
#include "components/complexcomponent.h"
#include "components/wire.h"
#include "editor/viewpainter.h"
#include "fileformat/picturename.h"
#include "fileformat/replacingfile.h"
#include "model/commandids.h"

namespace {

constexpr int EXPORT_MARGIN = 20;
// Components add their sizes and offsets to their positions in int: a picture stays well
// inside that range so that no drawing step can overflow.
constexpr std::int64_t DRAW_RANGE = std::int64_t{1} << 30;
// A bitmap of 32-bit pixels up to 1 GiB.
constexpr std::int64_t MAX_PIXELS = std::int64_t{1} << 28;

// Logical bounds in 64 bits: a component near the end of the int range reaches beyond it.
struct CBounds {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    bool any = false;

    void Add(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
        if (!any) {
            *this = {l, t, r, b, true};
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
};

// The area each component covers as its GetRect tells, but without int arithmetic: a wire's
// rectangle is made of its nodes' coordinates, an opened IC covers its children, a closed one
// and every other component its frame. A wire may be a line without area, so corners are
// gathered directly.
void Gather(CComponent* component, CBounds& bounds) {
    if (component->GetKind() == ComponentKind::IC &&
        component->m_pFrame->status != STATUS_COMPACT) {
        if (component->m_pFrame->status == STATUS_VISIBLE) {
            for (CComponent* child : static_cast<CComplexComponent*>(component)->m_children) {
                Gather(child, bounds);
            }
        }
        return;
    }
    if (component->GetKind() == ComponentKind::WIRE) {
        CRect rect;
        component->GetRect(&rect);
        bounds.Add(rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    const CPoint position = component->GetPosition();
    const CSize size = component->GetSize();
    bounds.Add(std::min<std::int64_t>(position.x, std::int64_t{position.x} + size.cx),
               std::min<std::int64_t>(position.y, std::int64_t{position.y} + size.cy),
               std::max<std::int64_t>(position.x, std::int64_t{position.x} + size.cx),
               std::max<std::int64_t>(position.y, std::int64_t{position.y} + size.cy));
}

std::string SizeText(const CBounds& area) {
    return std::to_string(area.Width()) + " × " + std::to_string(area.Height()) + " Punkte";
}

// The message why the area cannot be drawn, or nullopt when it can.
std::optional<std::string> Refusal(const CBounds& area, const std::string& path, bool bitmap) {
    const std::string picture = "Das Bild " + path;
    if (bitmap && area.Width() * area.Height() > MAX_PIXELS) {
        return picture + " wäre " + SizeText(area) + " groß und kann so nicht erzeugt werden.";
    }
    if (area.left < -DRAW_RANGE || area.top < -DRAW_RANGE || area.right > DRAW_RANGE ||
        area.bottom > DRAW_RANGE) {
        return picture + " (" + SizeText(area) + " ab " + std::to_string(area.left) + "," +
               std::to_string(area.top) +
               ") liegt außerhalb des Zeichenbereichs und kann nicht erzeugt werden.";
    }
    return std::nullopt;
}

}  // namespace

std::string ExportPicture(CComplexComponent* level, const std::string& path, bool grid) {
    const bool png = IsPngName(path);
    if (!png && !IsSvgName(path)) {
        return "Das Bild " + path + " kann nicht geschrieben werden (nur .png und .svg).";
    }
    CBounds area;
    for (CComponent* child : level->m_children) {
        Gather(child, area);
    }
    area.left -= EXPORT_MARGIN;
    area.top -= EXPORT_MARGIN;
    area.right += EXPORT_MARGIN;
    area.bottom += EXPORT_MARGIN;
    if (std::optional<std::string> refusal = Refusal(area, path, png)) {
        return *refusal;
    }
    const CRect rect{static_cast<int>(area.left), static_cast<int>(area.top),
                     static_cast<int>(area.right), static_cast<int>(area.bottom)};
    const DrawFunction draw = [level, grid](CDC& dc) {
        CViewPainter::Paint(&dc, level, nullptr, grid, {});
    };
    std::string problem;
    const std::string bytes = RenderPicture(rect, draw, png, problem);
    if (bytes.empty()) {
        return "Das Bild " + path + " (" + SizeText(area) + ") kann nicht erzeugt werden." +
               (problem.empty() ? "" : " " + problem);
    }
    if (!ReplaceFileContents(path, bytes)) {
        return "Das Bild " + path + " kann nicht geschrieben werden.";
    }
    return {};
}
