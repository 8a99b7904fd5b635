#pragma once

#include <QToolBar>

// A toolbar whose buttons are drawn flat and raised while the mouse is over them;
// dockable on every side of the frame.
class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    CToolBarEx(const QString& title, const QSize& buttonSize, QWidget* parent);

    // Adds a button for `action`; a null action adds a separator.
    void AddButton(QAction* action);
};
