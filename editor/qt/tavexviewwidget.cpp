#include "editor/qt/tavexviewwidget.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "editor/qt/circuitclipboard.h"
#include "editor/qt/clockdlg.h"
#include "editor/qt/codepage.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/labeldlg.h"
#include "editor/qt/offscreenimage.h"
#include "editor/qt/painterdc.h"
#include "editor/qt/pinnamedlg.h"
#include "editor/qt/ramdlg.h"
#include "editor/qt/readerrordlg.h"
#include "editor/qt/shiftregisterdlg.h"
#include "resources/resourceloader.h"

namespace {

unsigned KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    return flags;
}

CPoint DevicePoint(const QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

CTavexViewWidget::CTavexViewWidget(CTavexDoc* document, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_pView(std::make_unique<CTavexView>(this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CTavexViewWidget::~CTavexViewWidget() {
    // The view's simulator and selection go before the timers that call it.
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

void CTavexViewWidget::Invalidate(const CRect* rect, bool /*erase*/) {
    // Painting covers the whole area, so there is never a background to erase.
    if (rect == nullptr) {
        update();
    } else if (!rect->IsEmpty()) {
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
        timer->setTimerType(Qt::PreciseTimer);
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

int CTavexViewWidget::MessageBox(const std::string& text, const std::string& caption,
                                 unsigned style) {
    QMessageBox box(this);
    box.setWindowTitle(FromAnsi(caption));
    box.setText(FromAnsi(text));
    switch (style & 0xF0) {
        case MB_ICONSTOP:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    struct Answer {
        QString text;
        QMessageBox::ButtonRole role;
        int result;
    };
    std::vector<Answer> answers;
    switch (style & 0x0F) {
        case MB_OKCANCEL:
            answers = {{"OK", QMessageBox::AcceptRole, IDOK},
                       {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            answers = {{"&Ja", QMessageBox::YesRole, IDYES},
                       {"&Nein", QMessageBox::NoRole, IDNO},
                       {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
            break;
        case MB_YESNO:
            answers = {{"&Ja", QMessageBox::YesRole, IDYES}, {"&Nein", QMessageBox::NoRole, IDNO}};
            break;
        default:
            answers = {{"OK", QMessageBox::AcceptRole, IDOK}};
            break;
    }
    std::vector<QPushButton*> buttons;
    for (const Answer& answer : answers) buttons.push_back(box.addButton(answer.text, answer.role));
    box.setDefaultButton(buttons.front());
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return answers[i].result;
    }
    return answers.back().result;
}

bool CTavexViewWidget::RunPinNameDialog(std::string& name) {
    CPinNameDlg dialog(name, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.GetText();
    return true;
}

bool CTavexViewWidget::RunLabelDialog(std::string& text) {
    CLabelDlg dialog(text, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.GetText();
    return true;
}

bool CTavexViewWidget::RunClockDialog(CIoDevice* clock) {
    return CClockDlg(clock, this).exec() == QDialog::Accepted;
}

void CTavexViewWidget::RunShiftRegisterEditor(CSequentialDevice* device) {
    CShiftRegisterDlg(device, this).exec();
}

void CTavexViewWidget::RunRamEditor(CSequentialDevice* device) {
    CRamDlg(device, this).exec();
}

void CTavexViewWidget::ShowReadErrors(const std::string& errors) {
    CReadErrorDlg(errors, this).exec();
}

void CTavexViewWidget::WriteClipboard(const std::string& circuitText, const CRect& bounds,
                                      const std::function<void(CDC*)>& draw) {
    WriteCircuitClipboard(circuitText, bounds, [&draw](CDC& dc) { draw(&dc); });
}

std::optional<std::string> CTavexViewWidget::ReadClipboard() {
    return ReadCircuitClipboard();
}

std::optional<std::filesystem::path> CTavexViewWidget::AskFileName(bool save,
                                                                   const std::string& defaultExt,
                                                                   const std::string& proposedName,
                                                                   const std::string& filter) {
    return RunFileDialog(this, save, defaultExt, proposedName, filter);
}

QCursor CTavexViewWidget::CursorFor(int cursorId) const {
    switch (cursorId) {
        case IDC_ARROW:
            return QCursor(Qt::ArrowCursor);
        case IDC_WAIT:
            return QCursor(Qt::WaitCursor);
        case IDC_CROSS:
            return QCursor(Qt::CrossCursor);
        default:
            return LoadProgramCursor(cursorId, devicePixelRatioF());
    }
}

void CTavexViewWidget::ApplyViewCursor() {
    // While the view holds the mouse the cursor it chose stays, as with a captured mouse.
    if (QWidget::mouseGrabber() == this)
        return;
    if (!m_pView->OnSetCursor())
        setCursor(Qt::ArrowCursor);
}

void CTavexViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    CPainterDC target(painter);
    target.SetWindowOrg(m_pView->m_ptOrigin);
    COffscreenImage surface(painter);
    m_pView->OnDraw(&target, &surface);
}

void CTavexViewWidget::mousePressEvent(QMouseEvent* event) {
    unsigned flags = KeyFlags(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton) {
        m_pView->OnLButtonDown(flags, DevicePoint(event));
    } else if (event->button() == Qt::RightButton) {
        m_pView->OnRButtonDown(flags, DevicePoint(event));
    }
}

void CTavexViewWidget::mouseMoveEvent(QMouseEvent* event) {
    ApplyViewCursor();
    m_pView->OnMouseMove(KeyFlags(event->modifiers(), event->buttons()), DevicePoint(event));
}

void CTavexViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pView->OnLButtonUp(KeyFlags(event->modifiers(), event->buttons()), DevicePoint(event));
    }
}

void CTavexViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    unsigned flags = KeyFlags(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton) {
        m_pView->OnLButtonDblClk(flags, DevicePoint(event));
    } else if (event->button() == Qt::RightButton) {
        m_pView->OnRButtonDown(flags, DevicePoint(event));
    }
}

void CTavexViewWidget::enterEvent(QEnterEvent* /*event*/) {
    ApplyViewCursor();
}
