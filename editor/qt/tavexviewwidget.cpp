#include "editor/qt/tavexviewwidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>

CTavexViewWidget::CTavexViewWidget(CTavexDoc* document, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_pView(std::make_unique<CTavexView>(this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTavexViewWidget::~CTavexViewWidget() {
    m_pView.reset();
}

void CTavexViewWidget::CaptureMouse() {
    grabMouse();
}
void CTavexViewWidget::ReleaseMouse() {
    releaseMouse();
}
void CTavexViewWidget::SetCursor(int cursorId) {
    setCursor(CursorFor(cursorId));
}
void CTavexViewWidget::BeginWaitCursor() {
    if (m_nWaitDepth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
void CTavexViewWidget::EndWaitCursor() {
    if (m_nWaitDepth > 0 && --m_nWaitDepth == 0)
        QApplication::restoreOverrideCursor();
}
void CTavexViewWidget::Invalidate(const CRect* rect, bool) {
    if (rect == nullptr) {
        update();
    } else {
        update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    }
}
CRect CTavexViewWidget::GetClientRect() const {
    return {0, 0, width(), height()};
}
void CTavexViewWidget::StartTimer(int id, int periodMs) {
    QTimer*& timer = m_timers[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { m_pView->OnTimer(id); });
    }
    timer->start(periodMs);
}
void CTavexViewWidget::KillTimer(int id) {
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}
void CTavexViewWidget::CommandStateChanged() {
    emit commandStateChanged();
}
int CTavexViewWidget::MessageBox(const std::string&, const std::string&, unsigned) {
    return IDOK;
}
bool CTavexViewWidget::RunPinNameDialog(std::string&) {
    return false;
}
bool CTavexViewWidget::RunLabelDialog(std::string&) {
    return false;
}
bool CTavexViewWidget::RunClockDialog(CIoDevice*) {
    return false;
}
void CTavexViewWidget::RunShiftRegisterEditor(CSequentialDevice*) {}
void CTavexViewWidget::RunRamEditor(CSequentialDevice*) {}
void CTavexViewWidget::ShowReadErrors(const std::string&) {}
void CTavexViewWidget::WriteClipboard(const std::string&, const CRect&,
                                      const std::function<void(CDC*)>&) {}
std::optional<std::string> CTavexViewWidget::ReadClipboard() {
    return std::nullopt;
}
std::optional<std::filesystem::path> CTavexViewWidget::AskFileName(bool, const std::string&,
                                                                   const std::string&,
                                                                   const std::string&) {
    return std::nullopt;
}
QCursor CTavexViewWidget::CursorFor(int) {
    return QCursor(Qt::ArrowCursor);
}

void CTavexViewWidget::paintEvent(QPaintEvent*) {}
void CTavexViewWidget::mousePressEvent(QMouseEvent*) {}
void CTavexViewWidget::mouseMoveEvent(QMouseEvent*) {}
void CTavexViewWidget::mouseReleaseEvent(QMouseEvent*) {}
void CTavexViewWidget::mouseDoubleClickEvent(QMouseEvent*) {}
void CTavexViewWidget::enterEvent(QEnterEvent*) {}
void CTavexViewWidget::ApplyViewCursor() {}
