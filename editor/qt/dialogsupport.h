#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>

class QWidget;

// Dialog layouts are given in dialog units of an 8-point dialog font: a quarter of the
// average character width across, an eighth of the character height down.
QRect DialogRect(int x, int y, int width, int height);
QSize DialogSize(int width, int height);

// The dialogs' 8-point font; the faces that stand for it where it is missing come next.
void ApplyDialogFont(QWidget* dialog);

// A message box owned by `parent` with an OK button and the program's title.
void ShowAppMessage(QWidget* parent, const QString& text,
                    QMessageBox::Icon icon = QMessageBox::NoIcon);
