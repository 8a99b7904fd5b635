/*
 * Shows one start-up picture at a time and takes it down on a timer or on the first input.
 * ShowSplashScreen creates the window, which installs itself as an event filter on the application
 * and starts a single-shot timer. Both ways out lead to HideSplashScreen, which closes the window
 * so that Qt deletes it. The static pointer s_current marks the window on show.
 */
#include "editor/qt/splashwnd.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>

#include "resources/resourceids.h"
#include "resources/resourceloader.h"

namespace {
bool s_enabled = true;
CSplashWnd* s_current = nullptr;
constexpr int SPLASH_MILLISECONDS = 2000;
}  // namespace

// Affects later calls of ShowSplashScreen only; a picture already on show stays.
void CSplashWnd::EnableSplashScreen(bool enable) {
    s_enabled = enable;
}

CSplashWnd* CSplashWnd::Current() {
    return s_current;
}

void CSplashWnd::ShowSplashScreen(QWidget* owner) {
    if (!s_enabled || s_current)
        return;
    const QPixmap picture = LoadPicture(IDB_SPLASH, owner ? owner->devicePixelRatioF() : 1.0);
    if (picture.isNull())
        return;
    s_current = new CSplashWnd(picture, owner);
}

CSplashWnd::CSplashWnd(const QPixmap& picture, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture),
      m_pOwner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The frame keeps the keyboard; the picture only listens for the first press.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    // The size is in logical pixels: a pixmap 800 pixels wide with a ratio of 2 gives a window 400
    // wide.
    setFixedSize(m_picture.deviceIndependentSize().toSize());
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::HideSplashScreen);
    m_timer.start(SPLASH_MILLISECONDS);
    show();
    // Paints at once, so the picture appears even if start-up work delays the event loop.
    repaint();
}

CSplashWnd::~CSplashWnd() {
    qApp->removeEventFilter(this);
    // The comparison keeps a window that was hidden earlier from clearing the pointer to a newer
    // one.
    if (s_current == this)
        s_current = nullptr;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

bool CSplashWnd::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            if (event->type() == QEvent::ShortcutOverride) {
                // Keeps the key from reaching a shortcut; the key press that follows closes us.
                event->accept();
                return true;
            }
            HideSplashScreen();
            return true;
        default:
            return false;
    }
}

void CSplashWnd::HideSplashScreen() {
    m_timer.stop();
    // Deletion after close() is deferred, so a filter left installed could swallow further input
    // until then.
    qApp->removeEventFilter(this);
    if (s_current == this)
        s_current = nullptr;
    close();
    // The owner is also the Qt parent and deletes this window with itself, so the pointer does not
    // outlive it.
    if (m_pOwner) {
        m_pOwner->activateWindow();
        m_pOwner->update();
    }
}
