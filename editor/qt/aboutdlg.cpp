/*
 * Stacks the About picture above a default Ok button whose click accepts the dialog, then fixes
 * the window at the size its layout asks for.
 */
#include "editor/qt/aboutdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/resourceids.h"
#include "resources/resourceloader.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Info über Quarn"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("picture");
    picture->setPixmap(LoadPicture(IDB_ABOUT, devicePixelRatioF()));
    layout->addWidget(picture, 0, Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Has to come last, because the size hint counts just what the layout already holds.
    setFixedSize(sizeHint());
}
