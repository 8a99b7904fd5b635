/*
 * Keeps two scroll bars and a zoomed view in step. After the view paints, SyncBars converts its
 * area and origin to device pixels and sets the bars; when the user moves a bar, BarMoved converts
 * back and scrolls the view. m_bSyncing separates the two directions.
 */
#include "editor/qt/viewscrollarea.h"

#include <QGridLayout>
#include <QScrollBar>
#include <cmath>

#include "editor/qt/tavexviewwidget.h"

namespace {

// Device pixels of a logical coordinate at the zoom, rounded down.
int ToPixels(int logical, int zoom) {
    // floor instead of a plain cast matters for negative coordinates: at half the original zoom -3
    // becomes -2, not -1.
    return static_cast<int>(std::floor(static_cast<double>(logical) * zoom / ZOOM_ORIGINAL));
}

// Rounded up, so that the logical coordinate shows at exactly these pixels where one does.
int ToLogicalUnits(int pixels, int zoom) {
    // At one and a half times the original zoom pixel 4 gives 2.67, so 3, which ToPixels turns
    // back into 4.
    return static_cast<int>(std::ceil(static_cast<double>(pixels) * ZOOM_ORIGINAL / zoom));
}

void SetBar(QScrollBar* bar, int first, int last, int page, int value) {
    // The range comes first because setValue clamps to it; an area smaller than the page leaves
    // one position, `first`.
    bar->setRange(first, std::max(first, last - page));
    bar->setPageStep(page);
    bar->setSingleStep(WHEEL_SCROLL / 3);
    bar->setValue(value);
}

}  // namespace

CViewScrollArea::CViewScrollArea(CTavexViewWidget* view, QWidget* parent)
    : QWidget(parent),
      m_pView(view),
      m_pHorizontal(new QScrollBar(Qt::Horizontal, this)),
      m_pVertical(new QScrollBar(Qt::Vertical, this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->setParent(this);
    layout->addWidget(view, 0, 0);
    layout->addWidget(m_pVertical, 0, 1);
    layout->addWidget(m_pHorizontal, 1, 0);
    setFocusProxy(view);
    connect(view, &CTavexViewWidget::viewPainted, this, &CViewScrollArea::SyncBars);
    connect(m_pHorizontal, &QScrollBar::valueChanged, this, &CViewScrollArea::BarMoved);
    connect(m_pVertical, &QScrollBar::valueChanged, this, &CViewScrollArea::BarMoved);
}

void CViewScrollArea::SyncBars() {
    CTavexView& view = m_pView->View();
    const int zoom = view.GetZoom();
    const CRect area = view.GetScrollArea();
    // Setting a bar can emit valueChanged at once, and BarMoved must not scroll the view in answer
    // to that.
    m_bSyncing = true;
    SetBar(m_pHorizontal, ToPixels(area.left, zoom), ToPixels(area.right, zoom), m_pView->width(),
           ToPixels(view.GetOrigin().x, zoom));
    SetBar(m_pVertical, ToPixels(area.top, zoom), ToPixels(area.bottom, zoom), m_pView->height(),
           ToPixels(view.GetOrigin().y, zoom));
    m_bSyncing = false;
}

void CViewScrollArea::BarMoved() {
    if (m_bSyncing)
        return;
    CTavexView& view = m_pView->View();
    const int zoom = view.GetZoom();
    CPoint origin = view.GetOrigin();
    // Only the bar that moved changes its coordinate: rounding must not shift the other.
    if (m_pHorizontal->value() != ToPixels(origin.x, zoom))
        origin.x = ToLogicalUnits(m_pHorizontal->value(), zoom);
    if (m_pVertical->value() != ToPixels(origin.y, zoom))
        origin.y = ToLogicalUnits(m_pVertical->value(), zoom);
    view.ScrollTo(origin);
}
