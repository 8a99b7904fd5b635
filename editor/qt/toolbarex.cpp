/*
 * Sets up a movable, floatable icon toolbar and fills it one action at a time.
 */
#include "editor/qt/toolbarex.h"

#include <QToolButton>

CToolBarEx::CToolBarEx(const QString& title, const QSize& buttonSize, QWidget* parent)
    : QToolBar(title, parent) {
    setObjectName(title);
    setIconSize(buttonSize);
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::AllToolBarAreas);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void CToolBarEx::AddButton(QAction* action) {
    if (!action) {
        addSeparator();
        return;
    }
    addAction(action);
    // The button exists only after addAction; the cast skips an action shown by another kind of
    // widget.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->setAutoRaise(true);
}
