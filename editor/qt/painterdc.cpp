#include "editor/qt/painterdc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPolygon>
#include <cmath>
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

}  // namespace

CPainterDC::CPainterDC(QPainter& painter) : m_painter(painter), m_qfont(ToQFont(m_font)) {
    m_painter.save();
    m_baseTransform = m_painter.worldTransform();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setPen(MakePen());
    m_painter.setBrush(MakeBrush());
    m_painter.setFont(m_qfont);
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

QColor CPainterDC::ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

CPen CPainterDC::SelectPen(const CPen& pen) {
    CPen previous = m_pen;
    m_pen = pen;
    m_painter.setPen(MakePen());
    return previous;
}

CBrush CPainterDC::SelectBrush(const CBrush& brush) {
    CBrush previous = m_brush;
    m_brush = brush;
    m_painter.setBrush(MakeBrush());
    return previous;
}

CFont CPainterDC::SelectFont(const CFont& font) {
    CFont previous = m_font;
    if (!(font == m_font)) {
        m_font = font;
        m_qfont = ToQFont(font);
        m_painter.setFont(m_qfont);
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
    m_nRop = rop;
    m_painter.setPen(MakePen());
    m_painter.setBrush(MakeBrush());
    return previous;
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
    if (right > left && bottom > top) {
        m_painter.fillRect(QRect(left, top, right - left, bottom - top), color);
    }
}

void CPainterDC::Rectangle(int left, int top, int right, int bottom) {
    CRect r = CRect{left, top, right, bottom}.Normalized();
    UseRop();
    if (m_pen.null) {
        if (!m_brush.null) {
            m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), MakeBrush());
        }
        return;
    }
    if (!m_brush.null) {
        FillSpan(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, MakeBrush().color());
    }
    // The outline as four spans that never overlap, so inverting it twice restores it.
    QColor pen = MakePen().color();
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
    QColor pen = MakePen().color();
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
    m_painter.drawPoints(pixels);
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

void CPainterDC::SetPixel(int x, int y, COLORREF color) {
    // The grid calls this once per dot: write straight into an image when nothing but a
    // translation lies between the logical plane and its pixels.
    QPaintDevice* device = m_painter.device();
    const QTransform& t = m_painter.combinedTransform();
    if (device->devType() == QInternal::Image && t.type() <= QTransform::TxTranslate &&
        !m_painter.hasClipping()) {
        QImage* image = static_cast<QImage*>(device);
        int px = x + static_cast<int>(std::lround(t.dx()));
        int py = y + static_cast<int>(std::lround(t.dy()));
        if (image->depth() == 32 && image->valid(px, py)) {
            image->setPixel(px, py, 0xFF000000u | ToQColor(color).rgb());
        }
        return;
    }
    UseCopy();
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void CPainterDC::DrawTextAt(const QPointF& ref, double angle, const QString& text) {
    QFontMetrics metrics(m_qfont);
    int width = metrics.horizontalAdvance(text);
    double dx = 0;
    if ((m_nTextAlign & TA_CENTER_BITS) == TA_CENTER_BITS) {
        dx = -width / 2.0;
    } else if (m_nTextAlign & TA_RIGHT_TOP) {
        dx = -width;
    }
    UseCopy();
    m_painter.save();
    m_painter.translate(ref);
    m_painter.rotate(angle);
    if (m_nBkMode == BK_OPAQUE) {
        m_painter.fillRect(QRectF(dx, 0, width, metrics.height()), Qt::white);
    }
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(QPointF(dx, metrics.ascent()), text);
    m_painter.restore();
}

void CPainterDC::TextOut(int x, int y, const std::string& text) {
    // Escapement counts tenths of a degree counter-clockwise; Qt turns clockwise.
    DrawTextAt(QPointF(x, y), -m_font.escapement / 10.0, FromAnsi(text));
}

void CPainterDC::DrawTextCentered(const CRect& rect, const std::string& text) {
    CRect r = rect.Normalized();
    QString qtext = FromAnsi(text);
    QFontMetrics metrics(m_qfont);
    int width = metrics.horizontalAdvance(qtext);
    int left = r.left + (r.Width() - width) / 2;
    int top = r.top + (r.Height() - metrics.height()) / 2;
    int align = SetTextAlign(TA_LEFT_TOP);
    m_painter.save();
    m_painter.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
    DrawTextAt(QPointF(left, top), 0, qtext);
    m_painter.restore();
    SetTextAlign(align);
}

CSize CPainterDC::GetTextExtent(const std::string& text) {
    QFontMetrics metrics(m_qfont);
    return {metrics.horizontalAdvance(FromAnsi(text)), metrics.height()};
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
