#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `action` and answers every message box it opens with OK, keeping their texts and
// captions.
struct CaughtMessages {
    QStringList texts;
    QStringList captions;
};

inline CaughtMessages CatchMessageBoxes(const std::function<void()>& action) {
    CaughtMessages caught;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&caught] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr && box->isVisible()) {
                caught.texts << box->text();
                caught.captions << box->windowTitle();
                box->accept();
            }
        }
    });
    timer.start();
    action();
    timer.stop();
    return caught;
}
