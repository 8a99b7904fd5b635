/*
 * Carries out device-context drawing calls on a QPainter. Selected pens, brushes and modes are
 * kept in members, and PreparePainter hands them to the painter only when a drawing call needs
 * them and they have changed. Rectangles, edges, pixels and straight lines all end in FillSpan,
 * and text in DrawTextAt; both write directly into the image's pixels where that is possible and
 * use the painter otherwise. The painter's state is saved on construction and restored on
 * destruction, so the painter must outlive this object and nobody else should change its state in
 * between.
 */
#include "editor/qt/painterdc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPolygon>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/qt/codepage.h"
#include "editor/qt/textcache.h"

namespace {

// Two bits, so centred text is found by comparing both, not by testing for any bit set.
constexpr int TA_CENTER_BITS = 6;

// Shared by every device context on every thread, hence atomic.
std::atomic<bool> g_fastPaths{true};

// The two formats order the bytes differently: pure red is 0x0000FF as a COLORREF but 0xFFFF0000
// as a QRgb, so a plain cast would swap red and blue.
QRgb ToRgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

// LocalFaceFor already uses m_font and m_faces in the initializer list, so both must be declared
// before m_pLocal.
CPainterDC::CPainterDC(QPainter& painter)
    : m_painter(painter), m_pLocal(LocalFaceFor(m_font)), m_pFace(m_pLocal->face) {
    // After every member: the pen and brush depend on the raster operation.
    UpdatePen();
    // Up to here only members were set; the painter is first touched by the save below, which the
    // destructor undoes.
    UpdateBrush();
    m_painter.save();
    // The caller's zoom and shift, to which SetWindowOrg adds its origin each time.
    m_baseTransform = m_painter.worldTransform();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
}

CPainterDC::~CPainterDC() {
    m_painter.restore();
}

// Read in FindDirect, so a context that has already looked up its pixels keeps them until its next
// lookup.
void CPainterDC::SetFastPaths(bool on) {
    g_fastPaths = on;
}

bool CPainterDC::FastPaths() {
    return g_fastPaths;
}

// The origin is applied to the base transform, not the current one, so calls do not add up: 10 and
// then 30 shifts by 30, not 40. It comes before the base, so it counts in drawing units: under a
// zoom of 2, an origin of 10 moves the picture by 20.
CPoint CPainterDC::SetWindowOrg(const CPoint& origin) {
    CPoint previous = m_origin;
    m_origin = origin;
    m_painter.setWorldTransform(QTransform::fromTranslate(-origin.x, -origin.y) * m_baseTransform);
    // The pixel access found earlier belongs to the old transform and must be looked up again.
    m_bDirectKnown = false;
    return previous;
}

double CPainterDC::GetScale() const {
    const QTransform t = m_painter.worldTransform();
    // A screen of two pixels per point shows a text twice as large as the zoom says.
    const QPaintDevice* device = m_painter.device();
    const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
    // The length of a transformed unit step, which stays right under a rotation too. A zoom of 1.5
    // on a screen of ratio 2 gives 3.
    return std::hypot(t.m11(), t.m12()) * ratio;
}

QFont CPainterDC::ToQFont(const CFont& font) {
    return CFontFace::For(font).font;
}

QColor CPainterDC::ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Returns the pen that was selected, so a caller can put it back. The Qt pen is rebuilt only on a
// real change.
CPen CPainterDC::SelectPen(const CPen& pen) {
    CPen previous = m_pen;
    if (!(pen == m_pen)) {
        m_pen = pen;
        UpdatePen();
    }
    return previous;
}

CBrush CPainterDC::SelectBrush(const CBrush& brush) {
    CBrush previous = m_brush;
    if (!(brush == m_brush)) {
        m_brush = brush;
        UpdateBrush();
    }
    return previous;
}

// Finds or adds the face and its table of text widths. Escapement is left out of the comparison on
// purpose: the turn is applied when painting, so turned and level texts share one entry.
CPainterDC::LocalFace* CPainterDC::LocalFaceFor(const CFont& font) {
    for (const std::unique_ptr<LocalFace>& local : m_faces) {
        if (local->font.pointSize == font.pointSize && local->font.bold == font.bold &&
            local->font.face == font.face) {
            return local.get();
        }
    }
    // Held by unique_ptr so that an entry keeps its address when the vector grows; m_pLocal points
    // at one.
    m_faces.push_back(std::make_unique<LocalFace>(LocalFace{font, &CFontFace::For(font), {}}));
    return m_faces.back().get();
}

// The painter's own font is not set here but in PaintText, when the face differs from the last one
// used.
CFont CPainterDC::SelectFont(const CFont& font) {
    CFont previous = m_font;
    if (!(font == m_font)) {
        m_font = font;
        m_pLocal = LocalFaceFor(font);
        m_pFace = m_pLocal->face;
    }
    return previous;
}

int CPainterDC::SetTextAlign(int align) {
    int previous = m_nTextAlign;
    m_nTextAlign = align;
    return previous;
}

int CPainterDC::SetBkMode(int mode) {
    int previous = m_nBkMode;
    m_nBkMode = mode;
    return previous;
}

COLORREF CPainterDC::SetTextColor(COLORREF color) {
    COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

// Pen and brush colours both depend on the mode, so both are rebuilt.
int CPainterDC::SetROP2(int rop) {
    int previous = m_nRop;
    if (rop != m_nRop) {
        m_nRop = rop;
        UpdatePen();
        UpdateBrush();
    }
    return previous;
}

// Clearing the flag makes PreparePainter hand the new pen over before the next painter drawing.
// m_penRgb serves the span drawing, which does without a QPen; callers test for a null pen before
// using it.
void CPainterDC::UpdatePen() {
    m_qpen = MakePen();
    m_penRgb = m_qpen.color().rgb();
    m_bPainterPen = false;
}

void CPainterDC::UpdateBrush() {
    m_qbrush = MakeBrush();
    m_brushRgb = m_qbrush.color().rgb();
    m_bPainterBrush = false;
}

QPen CPainterDC::MakePen() const {
    if (m_pen.null) {
        return QPen(Qt::NoPen);
    }
    // Inverting mode ignores the pen colour: xor with white flips every colour bit.
    QPen pen(m_nRop == ROP_NOT ? QColor(Qt::white) : ToQColor(m_pen.color));
    pen.setWidth(1);
    // Stays one pixel wide however far the view is zoomed.
    pen.setCosmetic(true);
    // A flat cap leaves a line's end point out, like the drawing code expects.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// White in inverting mode, as for the pen: a pixel 123456 becomes EDCBA9, and a second fill brings
// 123456 back.
QBrush CPainterDC::MakeBrush() const {
    if (m_brush.null) {
        return QBrush(Qt::NoBrush);
    }
    return QBrush(m_nRop == ROP_NOT ? QColor(Qt::white) : ToQColor(m_brush.color));
}

// Must run before each drawing call on the painter that relies on mode, pen or brush. It sets only
// what is out of date, so long runs of equal shapes cost no state changes.
void CPainterDC::PreparePainter(bool rop) {
    // Pen and brush ops honour the raster operation; fills, pixels and text always copy.
    const int mode = rop && m_nRop == ROP_NOT ? QPainter::RasterOp_SourceXorDestination
                                              : QPainter::CompositionMode_SourceOver;
    if (mode != m_nPainterMode) {
        m_nPainterMode = mode;
        m_painter.setCompositionMode(static_cast<QPainter::CompositionMode>(mode));
    }
    if (!m_bPainterPen) {
        m_bPainterPen = true;
        m_painter.setPen(m_qpen);
    }
    if (!m_bPainterBrush) {
        m_bPainterBrush = true;
        m_painter.setBrush(m_qbrush);
    }
}

// Marks the answer as known before looking, so that finding nothing is remembered too and not
// tried again for each span. m_pDirect points into m_direct and is valid only until the next
// lookup.
const CDirectPixels* CPainterDC::FindDirect() {
    m_bDirectKnown = true;
    m_direct.reset();
    if (g_fastPaths) {
        m_direct = CDirectPixels::Find(m_painter);
    }
    m_pDirect = m_direct ? &*m_direct : nullptr;
    return m_pDirect;
}

// Right and bottom are left out, as in a CRect, and an empty span draws nothing. Callers rely on
// that for rectangles too small to have an inside.
void CPainterDC::FillSpan(int left, int top, int right, int bottom, QRgb color, bool rop) {
    if (right <= left || bottom <= top) {
        return;
    }
    // Bodies, edges and pins are thousands of tiny spans: copied ones are written
    // straight into the image rows.
    const CDirectPixels* direct = rop && m_nRop == ROP_NOT ? nullptr : Direct();
    // Inverting always comes this way, since the direct route only copies colours.
    if (direct == nullptr) {
        PreparePainter(rop);
        const QRect rect(left, top, right - left, bottom - top);
        const QTransform t = m_painter.worldTransform();
        // At zoom 1.5, a width of 1 becomes floor(1.5+0.5) = 2 pixels; at 0.25 it becomes
        // floor(0.75) = 0 and is raised to 1. Rounding with floor goes the same way on both sides
        // of zero.
        if (t.m11() != 1 || t.m22() != 1) {
            // Zoomed, a span starts at the pixel edge nearest to its corner and is as many
            // pixels wide as its width rounds to, at least one: every line one unit wide gets
            // the same stroke wherever it lies, and none vanishes when reduced.
            const auto edge = [](qreal v) { return static_cast<int>(std::floor(v + 0.5)); };
            const QPointF corner = t.map(QPointF(left, top));
            const QRect pixels(edge(corner.x()), edge(corner.y()),
                               std::max(1, edge((right - left) * t.m11())),
                               std::max(1, edge((bottom - top) * t.m22())));
            // The rectangle is already in the painter's device coordinates, so the transform must
            // be off while it is filled, or it would apply twice.
            m_painter.setWorldTransform(QTransform());
            m_painter.fillRect(pixels, QColor(color));
            m_painter.setWorldTransform(t);
            return;
        }
        m_painter.fillRect(rect, QColor(color));
        return;
    }
    direct->FillSpan(left, top, right, bottom, color);
}

// With a pen, the outline takes the outermost pixels and the brush only the inside. For 0, 0, 4, 3
// the inside is columns 1 and 2 of row 1, and the outline is rows 0 and 2 plus columns 0 and 3 of
// row 1. Without a pen, the brush fills everything.
void CPainterDC::Rectangle(int left, int top, int right, int bottom) {
    CRect r = CRect{left, top, right, bottom}.Normalized();
    const QRgb brush = m_brushRgb;
    if (m_pen.null) {
        if (!m_brush.null) {
            FillSpan(r.left, r.top, r.right, r.bottom, brush, true);
        }
        return;
    }
    if (!m_brush.null) {
        FillSpan(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, brush, true);
    }
    // The outline as four spans that never overlap, so inverting it twice restores it.
    const QRgb pen = m_penRgb;
    // The minimum keeps the span empty when the rectangle has no height.
    FillSpan(r.left, r.top, r.right, std::min(r.top + 1, r.bottom), pen, true);
    // At height 1, top and bottom are the same row; drawing it twice in inverting mode would make
    // it vanish. The width test below does the same for the columns.
    if (r.Height() > 1) {
        FillSpan(r.left, r.bottom - 1, r.right, r.bottom, pen, true);
    }
    FillSpan(r.left, r.top + 1, std::min(r.left + 1, r.right), r.bottom - 1, pen, true);
    if (r.Width() > 1) {
        FillSpan(r.right - 1, r.top + 1, r.right, r.bottom - 1, pen, true);
    }
}

void CPainterDC::Ellipse(int left, int top, int right, int bottom) {
    CRect r = CRect{left, top, right, bottom}.Normalized();
    if (r.Width() < 1 || r.Height() < 1) {
        return;
    }
    PreparePainter(true);
    // An aliased outline covers the rectangle's width plus one, hence the one less.
    if (m_pen.null) {
        m_painter.drawEllipse(QRect(r.left, r.top, r.Width(), r.Height()));
    } else {
        m_painter.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
}

// The outline is closed from the last point to the first. With the odd-even rule, an area the
// outline goes round twice stays unfilled.
void CPainterDC::Polygon(const CPoint* points, int count) {
    if (count < 2) {
        return;
    }
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) {
        polygon.setPoint(i, points[i].x, points[i].y);
    }
    PreparePainter(true);
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void CPainterDC::MoveTo(int x, int y) {
    m_current = {x, y};
}

// The current point moves even when nothing is drawn, so a chain of lines stays in step under a
// null pen.
void CPainterDC::LineTo(int x, int y) {
    CPoint from = m_current;
    m_current = {x, y};
    if (m_pen.null || from == m_current) {
        return;
    }
    const QRgb pen = m_penRgb;
    // Straight lines as spans: exact, and the end point stays out.
    if (from.y == y) {
        // The start is drawn and the end left out in both directions: from 2 to 5 gives the span 2
        // to 5, so pixels 2, 3, 4; from 5 to 2 gives 3 to 6, so pixels 3, 4, 5.
        FillSpan(std::min(from.x, x + 1), y, std::max(from.x + 1, x), y + 1, pen, true);
        return;
    }
    if (from.x == x) {
        FillSpan(x, std::min(from.y, y + 1), x + 1, std::max(from.y + 1, y), pen, true);
        return;
    }
    // Other lines step by step from the start, the end point left out. Copied pixels of an
    // image at its own size go straight into it: the painter's point drawing costs far more
    // than the few pixels of a short slanted line.
    const CDirectPixels* direct = m_nRop == ROP_NOT ? nullptr : Direct();
    if (direct != nullptr && direct->ratio != 1) {
        direct = nullptr;
    }
    // A diagonal, like the ports' diamonds, is one pixel per row.
    if (direct != nullptr && direct->shrink == 1 && std::abs(x - from.x) == std::abs(y - from.y) &&
        direct->Diagonal(from, m_current, pen)) {
        return;
    }
    QPolygon pixels;
    if (direct == nullptr) {
        // Each step moves one pixel along the longer axis, so that length is the exact number of
        // points.
        pixels.reserve(std::max(std::abs(x - from.x), std::abs(y - from.y)));
    }
    // Bresenham's method: error tells which axis may step next, and a step can take both. From 0,0
    // to 4,2 it starts at 4 - 2 = 2 and visits 0,0, 1,1, 2,1 and 3,2, then stops at 4,2 without
    // drawing it.
    int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    int error = dx + dy;
    for (int px = from.x, py = from.y; px != x || py != y;) {
        if (direct == nullptr) {
            pixels.append(QPoint(px, py));
        } else {
            direct->SetPixel(px, py, pen);
        }
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
    // One call for all gathered points. None occurs twice, so inverting the line again restores
    // the picture.
    if (direct == nullptr) {
        PreparePainter(true);
        m_painter.drawPoints(pixels);
    }
}

// The four spans do not overlap; the corners at the top right and bottom left belong to the dark
// sides. The colours are copied even in inverting mode.
void CPainterDC::DrawEdgeRaisedInner(const CRect& rect) {
    CRect r = rect.Normalized();
    if (r.IsEmpty()) {
        return;
    }
    const QRgb light = ToRgb(EDGE_LIGHT);
    const QRgb dark = ToRgb(EDGE_DARK);
    FillSpan(r.left, r.top, r.right - 1, r.top + 1, light, false);
    FillSpan(r.left, r.top + 1, r.left + 1, r.bottom - 1, light, false);
    FillSpan(r.left, r.bottom - 1, r.right, r.bottom, dark, false);
    FillSpan(r.right - 1, r.top, r.right, r.bottom - 1, dark, false);
}

void CPainterDC::FillSolidRect(const CRect& rect, COLORREF color) {
    CRect r = rect.Normalized();
    FillSpan(r.left, r.top, r.right, r.bottom, ToRgb(color), false);
}

// One drawing unit, not one device pixel: when zoomed in, it covers as many pixels as FillSpan
// rounds to.
void CPainterDC::SetPixel(int x, int y, COLORREF color) {
    FillSpan(x, y, x + 1, y + 1, ToRgb(color), false);
}

// Measuring is kept per face and text. The table lives as long as this object, so it pays for
// texts drawn repeatedly in one paint.
int CPainterDC::TextWidth(const std::string& text) {
    std::unordered_map<std::string, int>& widths = m_pLocal->widths;
    auto found = widths.find(text);
    if (found != widths.end()) {
        return found->second;
    }
    int width = m_pFace->metrics.horizontalAdvance(FromAnsi(text));
    widths.emplace(text, width);
    return width;
}

void CPainterDC::PaintText(int x, int y, int escapement, double dx, int width,
                           const std::string& text) {
    PreparePainter(false);
    // Compared by address, as one face stands for one font; PaintText is the only place that sets
    // the painter's font.
    if (m_pPainterFace != m_pFace) {
        m_pPainterFace = m_pFace;
        m_painter.setFont(m_pFace->font);
    }
    // The turn is put on and taken off by hand: a painter save per text costs more than
    // the text itself. Escapement counts tenths of a degree counter-clockwise; Qt turns
    // clockwise.
    const QTransform world = m_painter.worldTransform();
    QTransform turned = world;
    turned.translate(x, y);
    // An escapement of 900 turns by -90 degrees, so the text runs upwards.
    turned.rotate(-escapement / 10.0);
    m_painter.setWorldTransform(turned);
    CTextCache::PaintCell(m_painter, m_pFace->metrics, dx, width, FromAnsi(text),
                          m_nBkMode == BK_OPAQUE, ToQColor(m_textColor));
    // PaintCell may leave its own pen in the painter, so the next shape must set its pen again.
    m_bPainterPen = false;
    m_painter.setWorldTransform(world);
}

// Tries a kept picture first and falls back to the painter when pixels cannot be reached directly,
// the angle or alignment does not fit, or the picture is not exact.
void CPainterDC::DrawTextAt(int x, int y, int escapement, const std::string& text,
                            const CRect* clip) {
    const int width = TextWidth(text);
    const bool centred = (m_nTextAlign & TA_CENTER_BITS) == TA_CENTER_BITS;
    const bool right = !centred && (m_nTextAlign & TA_RIGHT_TOP);
    // Offset of the text from its anchor along the writing direction: for a width of 41, it is
    // -20.5 centred, -41 right-aligned and 0 left-aligned. The half pixel is why centred text gets
    // no kept picture.
    const double dx = centred ? -width / 2.0 : right ? -width : 0;

    // Whole-pixel texts at right angles are put down as kept pictures; a reduced view's in
    // the reduced font.
    const CDirectPixels* direct = centred || escapement % 900 != 0 ? nullptr : Direct();
    if (direct != nullptr) {
        CTextCache& cache = CTextCache::ForThisThread();
        // Holds what the picture depends on besides the text. Anything new that changes the look
        // in Render must go in here too, or a text would appear in the look of an earlier one.
        const CTextCache::Style style{
            m_pFace,     escapement,    right,         m_nBkMode == BK_OPAQUE,
            m_textColor, direct->ratio, direct->shrink};
        const CTextCache::Picture* picture = cache.Find(style, text);
        if (picture == nullptr) {
            picture = &cache.Insert(
                style, text,
                CTextCache::Render(m_pFace->font, m_pFace->metrics, -escapement / 10.0, dx, width,
                                   FromAnsi(text), style.opaque, ToQColor(m_textColor),
                                   direct->ratio, direct->shrink));
        }
        // A picture that is not exact stays in the cache but is not used, so the same text goes to
        // the painter next time without being rendered again.
        if (picture->exact && direct->shrink != 1) {
            const int k = direct->shrink;
            const QPoint& d = direct->shift;
            QRect area(0, 0, direct->width, direct->height);
            if (clip != nullptr) {
                // QRect takes its second corner as included, hence the -1 before dividing: a clip
                // from 10 to 20 with no shift and a shrink of 2 covers pixels 5 to 9.
                area &= QRect(QPoint(CDirectPixels::FloorDiv(clip->left + d.x(), k),
                                     CDirectPixels::FloorDiv(clip->top + d.y(), k)),
                              QPoint(CDirectPixels::FloorDiv(clip->right - 1 + d.x(), k),
                                     CDirectPixels::FloorDiv(clip->bottom - 1 + d.y(), k)));
            }
            CTextCache::Blit(*picture, direct->bits, direct->stride,
                             QPoint(CDirectPixels::FloorDiv(x + d.x(), k),
                                    CDirectPixels::FloorDiv(y + d.y(), k)),
                             area);
            return;
        }
        if (picture->exact) {
            const int r = direct->ratio;
            QRect area(0, 0, direct->width, direct->height);
            if (clip != nullptr) {
                // The shift is counted in image pixels, so it is added after multiplying by the
                // ratio.
                area &= QRect(clip->left * r + direct->shift.x(), clip->top * r + direct->shift.y(),
                              clip->Width() * r, clip->Height() * r);
            }
            CTextCache::Blit(*picture, direct->bits, direct->stride,
                             QPoint(x * r, y * r) + direct->shift, area);
            return;
        }
    }
    if (clip == nullptr) {
        PaintText(x, y, escapement, dx, width, text);
        return;
    }
    m_painter.save();
    // Narrows a clip the painter already has instead of replacing it, so nothing is drawn outside
    // the repainted area.
    m_painter.setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()),
                          Qt::IntersectClip);
    PaintText(x, y, escapement, dx, width, text);
    m_painter.restore();
    // The restore took back what was given inside.
    m_pPainterFace = nullptr;
    m_bPainterPen = false;
    m_bPainterBrush = false;
    // No composition mode has this value, so the next PreparePainter sets the mode in any case.
    m_nPainterMode = -1;
}

void CPainterDC::TextOut(int x, int y, const std::string& text) {
    DrawTextAt(x, y, m_font.escapement, text, nullptr);
}

// Text wider than the rectangle sticks out on both sides and is cut by the clip: a width of 60 in
// 50 starts at -5.
void CPainterDC::DrawTextCentered(const CRect& rect, const std::string& text) {
    CRect r = rect.Normalized();
    int width = TextWidth(text);
    int left = r.left + (r.Width() - width) / 2;
    int top = r.top + (r.Height() - m_pFace->metrics.height()) / 2;
    // The left edge is worked out above, so the text must be drawn left-aligned. Whole numbers and
    // this alignment also let it use the kept pictures.
    int align = SetTextAlign(TA_LEFT_TOP);
    // Centred text is level whatever the font's escapement.
    DrawTextAt(left, top, 0, text, &r);
    SetTextAlign(align);
}

// The extent of the level text; escapement is ignored, and an empty text still has the font's
// height.
CSize CPainterDC::GetTextExtent(const std::string& text) {
    return {TextWidth(text), m_pFace->metrics.height()};
}

// The area that can be drawn on, in drawing units: the device's rectangle is taken back through
// the transform and then cut by the clip, which Qt gives in the same units.
CRect CPainterDC::GetClipBox() const {
    QPaintDevice* device = m_painter.device();
    qreal ratio = device->devicePixelRatioF();
    QRectF area(0, 0, device->width() / ratio, device->height() / ratio);
    QRectF logical = m_painter.worldTransform().inverted().mapRect(area);
    if (m_painter.hasClipping()) {
        logical = logical.intersected(m_painter.clipBoundingRect());
    }
    // Rounds outwards, so a partly visible unit at the border counts as visible.
    QRect box = logical.toAlignedRect();
    // QRect's own right() and bottom() are the last pixel included, whereas a CRect ends one past
    // it, hence the sums.
    return {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}
