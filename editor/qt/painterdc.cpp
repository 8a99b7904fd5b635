#include "editor/qt/painterdc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "editor/qt/codepage.h"

namespace {

// The faces the drawing code names, and the metric-compatible faces that stand for them.
struct FaceAlias {
    const char* face;
    const char* twin;
};
constexpr FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
};

QString ResolveFamily(const std::string& face) {
    for (const FaceAlias& alias : kFaceAliases) {
        if (face == alias.face && QFontDatabase::hasFamily(QString::fromLatin1(alias.twin))) {
            return QString::fromLatin1(alias.twin);
        }
    }
    return FromAnsi(face);
}

constexpr int TA_CENTER_BITS = 6;

QFont MakeQFont(const CFont& font) {
    QFont qfont(ResolveFamily(font.face));
    // A point at 96 dots per inch, as the drawing code's sizes were made for.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * 96.0 / 72.0))));
    qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    // Glyphs in whole pixels of the text colour, like every other shape of the pictures.
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

}  // namespace

struct CPainterDC::FontFace {
    explicit FontFace(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
};

const CPainterDC::FontFace& CPainterDC::FaceFor(const CFont& font) {
    // Escapement only turns the painter, so it plays no part in the face.
    using Key = std::tuple<std::string, int, bool>;
    static std::mutex mutex;
    static std::map<Key, std::unique_ptr<FontFace>> faces;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<FontFace>& face = faces[Key{font.face, font.pointSize, font.bold}];
    if (!face) {
        face = std::make_unique<FontFace>(MakeQFont(font));
    }
    return *face;
}

CPainterDC::CPainterDC(QPainter& painter) : m_painter(painter), m_pFace(&FaceFor(m_font)) {
    // After every member: the pen and brush depend on the raster operation.
    m_qpen = MakePen();
    m_qbrush = MakeBrush();
    m_painter.save();
    m_baseTransform = m_painter.worldTransform();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setPen(m_qpen);
    m_painter.setBrush(m_qbrush);
}

CPainterDC::~CPainterDC() {
    m_painter.restore();
}

CPoint CPainterDC::SetWindowOrg(const CPoint& origin) {
    CPoint previous = m_origin;
    m_origin = origin;
    m_painter.setWorldTransform(QTransform::fromTranslate(-origin.x, -origin.y) * m_baseTransform);
    return previous;
}

QFont CPainterDC::ToQFont(const CFont& font) {
    return FaceFor(font).font;
}

QColor CPainterDC::ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

CPen CPainterDC::SelectPen(const CPen& pen) {
    CPen previous = m_pen;
    if (!(pen == m_pen)) {
        m_pen = pen;
        ApplyPen();
    }
    return previous;
}

CBrush CPainterDC::SelectBrush(const CBrush& brush) {
    CBrush previous = m_brush;
    if (!(brush == m_brush)) {
        m_brush = brush;
        ApplyBrush();
    }
    return previous;
}

CFont CPainterDC::SelectFont(const CFont& font) {
    CFont previous = m_font;
    if (!(font == m_font)) {
        m_font = font;
        m_pFace = &FaceFor(font);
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

int CPainterDC::SetROP2(int rop) {
    int previous = m_nRop;
    if (rop != m_nRop) {
        m_nRop = rop;
        ApplyPen();
        ApplyBrush();
    }
    return previous;
}

void CPainterDC::ApplyPen() {
    m_qpen = MakePen();
    m_painter.setPen(m_qpen);
}

void CPainterDC::ApplyBrush() {
    m_qbrush = MakeBrush();
    m_painter.setBrush(m_qbrush);
}

QPen CPainterDC::MakePen() const {
    if (m_pen.null) {
        return QPen(Qt::NoPen);
    }
    // Inverting mode ignores the pen colour: xor with white flips every colour bit.
    QPen pen(m_nRop == ROP_NOT ? QColor(Qt::white) : ToQColor(m_pen.color));
    pen.setWidth(1);
    pen.setCosmetic(true);
    // A flat cap leaves a line's end point out, like the drawing code expects.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush CPainterDC::MakeBrush() const {
    if (m_brush.null) {
        return QBrush(Qt::NoBrush);
    }
    return QBrush(m_nRop == ROP_NOT ? QColor(Qt::white) : ToQColor(m_brush.color));
}

void CPainterDC::UseRop() {
    m_painter.setCompositionMode(m_nRop == ROP_NOT ? QPainter::RasterOp_SourceXorDestination
                                                   : QPainter::CompositionMode_SourceOver);
}

void CPainterDC::UseCopy() {
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CPainterDC::FillSpan(int left, int top, int right, int bottom, const QColor& color) {
    if (right <= left || bottom <= top) {
        return;
    }
    // Bodies, edges and pins are thousands of tiny spans: copied ones are written
    // straight into the image rows.
    QPoint offset;
    QImage* image = m_painter.compositionMode() == QPainter::CompositionMode_SourceOver
                        ? DirectImage(&offset)
                        : nullptr;
    if (image == nullptr) {
        m_painter.fillRect(QRect(left, top, right - left, bottom - top), color);
        return;
    }
    const QRect span = QRect(left + offset.x(), top + offset.y(), right - left, bottom - top)
                           .intersected(image->rect());
    const QRgb rgb = color.rgb();
    for (int row = span.top(); row <= span.bottom(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(image->scanLine(row));
        std::fill(line + span.left(), line + span.right() + 1, rgb);
    }
}

void CPainterDC::Rectangle(int left, int top, int right, int bottom) {
    CRect r = CRect{left, top, right, bottom}.Normalized();
    UseRop();
    if (m_pen.null) {
        if (!m_brush.null) {
            m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), m_qbrush);
        }
        return;
    }
    if (!m_brush.null) {
        FillSpan(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, m_qbrush.color());
    }
    // The outline as four spans that never overlap, so inverting it twice restores it.
    const QColor pen = m_qpen.color();
    FillSpan(r.left, r.top, r.right, std::min(r.top + 1, r.bottom), pen);
    if (r.Height() > 1) {
        FillSpan(r.left, r.bottom - 1, r.right, r.bottom, pen);
    }
    FillSpan(r.left, r.top + 1, std::min(r.left + 1, r.right), r.bottom - 1, pen);
    if (r.Width() > 1) {
        FillSpan(r.right - 1, r.top + 1, r.right, r.bottom - 1, pen);
    }
}

void CPainterDC::Ellipse(int left, int top, int right, int bottom) {
    CRect r = CRect{left, top, right, bottom}.Normalized();
    if (r.Width() < 1 || r.Height() < 1) {
        return;
    }
    UseRop();
    // An aliased outline covers the rectangle's width plus one, hence the one less.
    if (m_pen.null) {
        m_painter.drawEllipse(QRect(r.left, r.top, r.Width(), r.Height()));
    } else {
        m_painter.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
}

void CPainterDC::Polygon(const CPoint* points, int count) {
    if (count < 2) {
        return;
    }
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) {
        polygon.setPoint(i, points[i].x, points[i].y);
    }
    UseRop();
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void CPainterDC::MoveTo(int x, int y) {
    m_current = {x, y};
}

void CPainterDC::LineTo(int x, int y) {
    CPoint from = m_current;
    m_current = {x, y};
    if (m_pen.null || from == m_current) {
        return;
    }
    UseRop();
    const QColor pen = m_qpen.color();
    // Straight lines as spans: exact, and the end point stays out.
    if (from.y == y) {
        FillSpan(std::min(from.x, x + 1), y, std::max(from.x + 1, x), y + 1, pen);
        return;
    }
    if (from.x == x) {
        FillSpan(x, std::min(from.y, y + 1), x + 1, std::max(from.y + 1, y), pen);
        return;
    }
    // Other lines step by step from the start, the end point left out.
    int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    int error = dx + dy;
    QPolygon pixels;
    pixels.reserve(std::max(dx, -dy));
    for (int px = from.x, py = from.y; px != x || py != y;) {
        pixels.append(QPoint(px, py));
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
    // Copied pixels go straight into an image; the painter's point drawing costs far more
    // than the few pixels of a short slanted line.
    QPoint offset;
    QImage* image = m_nRop != ROP_NOT ? DirectImage(&offset) : nullptr;
    if (image == nullptr) {
        m_painter.drawPoints(pixels);
        return;
    }
    const QRgb rgb = pen.rgb();
    for (const QPoint& pixel : pixels) {
        const QPoint at = pixel + offset;
        if (image->valid(at)) {
            image->setPixel(at, rgb);
        }
    }
}

void CPainterDC::DrawEdgeRaisedInner(const CRect& rect) {
    CRect r = rect.Normalized();
    if (r.IsEmpty()) {
        return;
    }
    UseCopy();
    QColor light = ToQColor(EDGE_LIGHT);
    QColor dark = ToQColor(EDGE_DARK);
    FillSpan(r.left, r.top, r.right - 1, r.top + 1, light);
    FillSpan(r.left, r.top + 1, r.left + 1, r.bottom - 1, light);
    FillSpan(r.left, r.bottom - 1, r.right, r.bottom, dark);
    FillSpan(r.right - 1, r.top, r.right, r.bottom - 1, dark);
}

void CPainterDC::FillSolidRect(const CRect& rect, COLORREF color) {
    CRect r = rect.Normalized();
    UseCopy();
    FillSpan(r.left, r.top, r.right, r.bottom, ToQColor(color));
}

QImage* CPainterDC::DirectImage(QPoint* offset) const {
    QPaintDevice* device = m_painter.device();
    if (device->devType() != QInternal::Image || m_painter.hasClipping()) {
        return nullptr;
    }
    const QTransform t = m_painter.combinedTransform();
    auto* image = static_cast<QImage*>(device);
    if (t.type() > QTransform::TxTranslate || image->depth() != 32) {
        return nullptr;
    }
    *offset = QPoint(static_cast<int>(std::lround(t.dx())), static_cast<int>(std::lround(t.dy())));
    return image;
}

void CPainterDC::SetPixel(int x, int y, COLORREF color) {
    // The grid calls this once per dot: write straight into the image when it can.
    QPoint offset;
    if (QImage* image = DirectImage(&offset)) {
        if (image->valid(x + offset.x(), y + offset.y())) {
            image->setPixel(x + offset.x(), y + offset.y(), 0xFF000000u | ToQColor(color).rgb());
        }
        return;
    }
    UseCopy();
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

int CPainterDC::TextWidth(const QString& text) {
    std::unordered_map<QString, int>& widths = m_widths[m_pFace];
    auto found = widths.find(text);
    if (found != widths.end()) {
        return found->second;
    }
    int width = m_pFace->metrics.horizontalAdvance(text);
    widths.emplace(text, width);
    return width;
}

void CPainterDC::DrawTextAt(const QPointF& ref, double angle, const QString& text) {
    const QFontMetrics& metrics = m_pFace->metrics;
    int width = TextWidth(text);
    double dx = 0;
    if ((m_nTextAlign & TA_CENTER_BITS) == TA_CENTER_BITS) {
        dx = -width / 2.0;
    } else if (m_nTextAlign & TA_RIGHT_TOP) {
        dx = -width;
    }
    UseCopy();
    if (m_pPainterFace != m_pFace) {
        m_pPainterFace = m_pFace;
        m_painter.setFont(m_pFace->font);
    }
    // The turn is put on and taken off by hand: a painter save per text costs more than
    // the text itself.
    const QTransform world = m_painter.worldTransform();
    QTransform turned = world;
    turned.translate(ref.x(), ref.y());
    turned.rotate(angle);
    m_painter.setWorldTransform(turned);
    if (m_nBkMode == BK_OPAQUE) {
        m_painter.fillRect(QRectF(dx, 0, width, metrics.height()), Qt::white);
    }
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(QPointF(dx, metrics.ascent()), text);
    m_painter.setPen(m_qpen);
    m_painter.setWorldTransform(world);
}

void CPainterDC::TextOut(int x, int y, const std::string& text) {
    // Escapement counts tenths of a degree counter-clockwise; Qt turns clockwise.
    DrawTextAt(QPointF(x, y), -m_font.escapement / 10.0, FromAnsi(text));
}

void CPainterDC::DrawTextCentered(const CRect& rect, const std::string& text) {
    CRect r = rect.Normalized();
    QString qtext = FromAnsi(text);
    int width = TextWidth(qtext);
    int left = r.left + (r.Width() - width) / 2;
    int top = r.top + (r.Height() - m_pFace->metrics.height()) / 2;
    int align = SetTextAlign(TA_LEFT_TOP);
    m_painter.save();
    m_painter.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
    DrawTextAt(QPointF(left, top), 0, qtext);
    m_painter.restore();
    // The restore took back the font given inside.
    m_pPainterFace = nullptr;
    SetTextAlign(align);
}

CSize CPainterDC::GetTextExtent(const std::string& text) {
    return {TextWidth(FromAnsi(text)), m_pFace->metrics.height()};
}

CRect CPainterDC::GetClipBox() const {
    QPaintDevice* device = m_painter.device();
    qreal ratio = device->devicePixelRatioF();
    QRectF area(0, 0, device->width() / ratio, device->height() / ratio);
    QRectF logical = m_painter.worldTransform().inverted().mapRect(area);
    if (m_painter.hasClipping()) {
        logical = logical.intersected(m_painter.clipBoundingRect());
    }
    QRect box = logical.toAlignedRect();
    return {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}
