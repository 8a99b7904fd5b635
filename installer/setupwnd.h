#pragma once

#include <QWidget>

// The installer's full-screen background: a vertical gradient from blue to black and the
// title "Quarn Setup".
class CSetupWnd : public QWidget {
    Q_OBJECT
public:
    CSetupWnd();

    // The colour of pixel line y of a client area `height` lines high.
    static QColor LineColor(int y, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};
