#pragma once

#include <QDockWidget>
#include <cstdint>

#include "document/commandtarget.h"
#include "timeline/wavediagram.h"

class CTimelineRecorder;
class QLabel;
class QScrollBar;
class QTimer;
class QToolButton;

// The plot of the timing diagram: follows the present while the simulation runs unless the
// user scrolled back; the wheel scrolls in time, Ctrl+wheel zooms about the cursor, a click or
// drag puts the time cursor there (and, while the simulation runs, shows the whole circuit as
// it was then), Esc or a right click removes it.
class CWaveWidget : public QWidget {
    Q_OBJECT
public:
    explicit CWaveWidget(CTimelineRecorder* recorder, QWidget* parent = nullptr);

    // What is drawn now.
    CWaveView View() const;
    void SetFirstTime(int time);
    void SetPixelsPerTick(double pixels, int aboutX);
    void SetCursorTime(int time);
    bool IsFollowing() const { return m_bFollow; }
    QSize sizeHint() const override;

signals:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PointAt(int x);
    int PlotWidth() const;
    int VisibleTicks() const;

    CTimelineRecorder* m_pRecorder;
    int m_nFirstTime = 0;
    double m_dPixelsPerTick = 4.0;
    int m_nCursorTime = -1;
    bool m_bFollow = true;
};

// The dockable window "Zeitdiagramm" under the work area: buttons to step through the past, the
// plot and a time scroll bar. It repaints when the recording grows and shows itself when rows
// are added; its status pane says which past moment the work area shows.
class CTimelineDock : public QDockWidget, public CCommandTarget {
    Q_OBJECT
public:
    CTimelineDock(CTimelineRecorder* recorder, QWidget* parent = nullptr);

    // "Zeitdiagramm" in the menu "Ansicht" shows and hides the window.
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    CWaveWidget* Plot() const { return m_pPlot; }
    QScrollBar* ScrollBar() const { return m_pScroll; }
    // "Rückblick: Tick N" while a past moment is shown, for the frame's status bar.
    QLabel* StatusPane() const { return m_pStatus; }
    QToolButton* Button(unsigned id) const;

signals:
    // The work area began or ended showing a past moment.
    void pastChanged();

private:
    void Refresh();
    void UpdateScrollBar();

    CTimelineRecorder* m_pRecorder;
    CWaveWidget* m_pPlot;
    QScrollBar* m_pScroll;
    QLabel* m_pStatus;
    QList<QToolButton*> m_buttons;
    QTimer* m_pPoll;
    std::uint64_t m_nRevision = ~std::uint64_t{0};
    bool m_bInPast = false;
};
