#pragma once

#include <QWidget>

class CTavexViewWidget;
class QScrollBar;

// The work area with its scroll bars: they cover the level's extent with a window of
// margin and the part shown, at the view's zoom, and follow every picture the view paints.
class CViewScrollArea : public QWidget {
    Q_OBJECT
public:
    explicit CViewScrollArea(CTavexViewWidget* view, QWidget* parent = nullptr);

    CTavexViewWidget* View() const { return m_pView; }
    QScrollBar* HorizontalBar() const { return m_pHorizontal; }
    QScrollBar* VerticalBar() const { return m_pVertical; }

    // Sets the bars' ranges, pages and values from the view.
    void SyncBars();

private:
    void BarMoved();

    CTavexViewWidget* m_pView;
    QScrollBar* m_pHorizontal;
    QScrollBar* m_pVertical;
    bool m_bSyncing = false;
};
