#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The start-up picture: shown for two seconds over the frame; the first key or mouse
// press of the application closes it and is consumed.
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    // Shows the picture unless it is disabled or already shown; nothing when the picture
    // cannot be loaded.
    static void ShowSplashScreen(QWidget* owner);
    static void EnableSplashScreen(bool enable);
    static CSplashWnd* Current();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWnd(const QPixmap& picture, QWidget* owner);
    ~CSplashWnd() override;
    void HideSplashScreen();

    QPixmap m_picture;
    QTimer m_timer;
    QWidget* m_pOwner;
};
