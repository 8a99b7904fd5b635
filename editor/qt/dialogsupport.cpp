/*
 * Gives the dialogs a common look: pixel geometry from dialog units, one font, and message boxes
 * that go through the current prompter.
 */
#include "editor/qt/dialogsupport.h"

#include <QFont>
#include <QPushButton>
#include <QWidget>

#include "editor/qt/prompter.h"

namespace {

// Pixels per four horizontal and per eight vertical dialog units at 96 dots per inch.
constexpr int BASE_UNIT_X = 6;
constexpr int BASE_UNIT_Y = 13;

// Adding half the divisor rounds to the nearest pixel for non-negative units: 39 gives (234 + 2) /
// 4 = 59.
int ToPixelsX(int units) {
    return (units * BASE_UNIT_X + 2) / 4;
}

int ToPixelsY(int units) {
    return (units * BASE_UNIT_Y + 4) / 8;
}

}  // namespace

QRect DialogRect(int x, int y, int width, int height) {
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

QSize DialogSize(int width, int height) {
    return {ToPixelsX(width), ToPixelsY(height)};
}

void ApplyDialogFont(QWidget* dialog) {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // Replaces the single family with a list that Qt tries in order.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    dialog->setFont(font);
}

void ShowAppMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    CMessage message;
    message.text = text;
    message.icon = icon;
    CPrompter::Current().Ask(parent, message);
}
