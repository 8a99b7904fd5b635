/*
 * Paints the backdrop line by line, then the title on top, so the gradient must come first.
 */
#include "installer/setupwnd.h"

#include <QPainter>

CSetupWnd::CSetupWnd() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Quarn Setup"));
    setGeometry(0, 0, 100, 100);
}

QColor CSetupWnd::LineColor(int y, int height) {
    return QColor(0, 0, height > 0 ? 255 - 255 * y / height : 255);
}

void CSetupWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    for (int y = 0; y < h; ++y) {
        painter.setPen(LineColor(y, h));
        painter.drawLine(0, y, width(), y);
    }
    QFont font(QStringLiteral("Times new roman"));
    font.setPointSize(36);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QRect(20, 20, width(), h), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Quarn Setup"));
}
