/*
 * Paints the setup pictures in code instead of loading image files. DrawChip takes its measures
 * from the rectangle it is given, so the side picture and each icon size share it. QPixmap needs a
 * GUI application object, so these functions can be called only once one exists.
 */
#include "installer/common/setuppictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int SIDE_WIDTH = 120;
constexpr int SIDE_HEIGHT = 200;

// A dual in-line chip with pins on its left and right sides.
void DrawChip(QPainter& p, const QRectF& body, int pinsPerSide) {
    // The side picture's body, 50 by 90 with 6 pins a side, gives a pitch of 15 and pins 9 long;
    // the first pin lies 7.5 below the top edge.
    const qreal pitch = body.height() / pinsPerSide;
    const qreal pinLength = body.width() * 0.18;
    p.setPen(QPen(QColor(192, 192, 192), pitch * 0.3));
    for (int i = 0; i < pinsPerSide; ++i) {
        const qreal y = body.top() + pitch * (i + 0.5);
        p.drawLine(QPointF(body.left() - pinLength, y), QPointF(body.left(), y));
        p.drawLine(QPointF(body.right(), y), QPointF(body.right() + pinLength, y));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 40, 48));
    // The body is painted after the pins and covers their inner ends, which the pen's square cap
    // carries past the edge.
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(QPointF(body.center().x(), body.top() + pitch * 0.5), pitch * 0.2, pitch * 0.2);
}

}  // namespace

QPixmap SetupSidePicture() {
    QPixmap picture(SIDE_WIDTH, SIDE_HEIGHT);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient board(0, 0, 0, SIDE_HEIGHT);
    board.setColorAt(0, QColor(0, 0, 255));
    board.setColorAt(1, QColor(0, 0, 60));
    p.fillRect(picture.rect(), board);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    // The lines lie at 30, 70, 110, 150 and 190; the last upright would reach 210 and is cut off
    // at the picture's edge. They are drawn before the chip, which covers them.
    for (int y = 30; y < SIDE_HEIGHT; y += 40) {
        p.drawLine(0, y, SIDE_WIDTH, y);
        p.drawLine(SIDE_WIDTH / 2, y, SIDE_WIDTH / 2, y + 20);
    }
    DrawChip(p, QRectF(35, 55, 50, 90), 6);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Times new roman"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, SIDE_HEIGHT - 36, SIDE_WIDTH, 30), Qt::AlignCenter,
               QStringLiteral("Quarn"));
    return picture;
}

QPixmap StepMark() {
    QPixmap mark(16, 16);
    // A new pixmap has undefined content, so it is cleared before the arrow, which leaves the
    // corners free.
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 4);
    arrow.lineTo(9, 4);
    arrow.lineTo(9, 1);
    arrow.lineTo(15, 8);
    arrow.lineTo(9, 15);
    arrow.lineTo(9, 12);
    arrow.lineTo(2, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 0, 0));
    p.drawPath(arrow);
    return mark;
}

QIcon SetupIcon() {
    QIcon icon;
    // The chip is drawn anew for each size, not scaled, so the outline stays one pixel wide. At 16
    // the body is 8 by 12.8 with a pitch of 3.2.
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        DrawChip(p, QRectF(size * 0.25, size * 0.1, size * 0.5, size * 0.8), 4);
        icon.addPixmap(pixmap);
    }
    return icon;
}
