/*
 * Carries Qt events into the view's logic and the view's requests back out to Qt. Mouse, wheel,
 * key and paint input is turned into the flags, points and key codes that CTavexView takes, while
 * its calls for timers, cursors, message boxes and dialogs are answered with Qt objects. Dialogs
 * run through CPrompter::Current(), and those that edit an argument write it back only when
 * accepted. The widget owns the view and the timers but keeps a plain pointer to the document.
 */
#include "editor/qt/tavexviewwidget.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "components/librarydevice.h"
#include "editor/qt/buspartdlg.h"
#include "editor/qt/circuitclipboard.h"
#include "editor/qt/clockdlg.h"
#include "editor/qt/codepage.h"
#include "editor/qt/commandstrings.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/labeldlg.h"
#include "editor/qt/librarydlg.h"
#include "editor/qt/memoryeditordlg.h"
#include "editor/qt/namedlg.h"
#include "editor/qt/offscreenimage.h"
#include "editor/qt/painterdc.h"
#include "editor/qt/partdlg.h"
#include "editor/qt/pinnamedlg.h"
#include "editor/qt/prompter.h"
#include "editor/qt/ramdlg.h"
#include "editor/qt/readerrordlg.h"
#include "editor/qt/shiftregisterdlg.h"
#include "resources/resourceloader.h"

namespace {

// Shift with the left button held gives MK_SHIFT | MK_LBUTTON. Qt's buttons() holds the state
// after the event, so the flags of a press include the pressed button and those of a release no
// longer do.
unsigned KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= MK_ALT;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    return flags;
}

// Rounds to whole pixels, so 10.6 becomes 11, and stays in widget coordinates; origin and zoom are
// not applied here.
CPoint DevicePoint(const QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

// The view receives this widget while it is still under construction. m_timers and m_nWaitDepth
// are declared after m_pView and are not initialised yet, so the view's constructor must not call
// the timer or wait cursor functions.
CTavexViewWidget::CTavexViewWidget(CTavexDoc* document, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_pView(std::make_unique<CTavexView>(this)) {
    // Without tracking Qt sends moves only while a button is held, and the view would get no hover
    // moves.
    setMouseTracking(true);
    // Qt no longer clears the background, so each paint has to cover its whole area.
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

// Calls nest: only the outermost Begin sets the cursor and only its matching End restores it.
// After two Begins, the first End changes nothing.
void CTavexViewWidget::BeginWaitCursor() {
    if (m_nWaitDepth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

// A surplus End is ignored; otherwise it could remove an override cursor that someone else had
// set.
void CTavexViewWidget::EndWaitCursor() {
    if (m_nWaitDepth > 0 && --m_nWaitDepth == 0)
        QApplication::restoreOverrideCursor();
}

// A null rectangle repaints the whole widget, an empty one nothing.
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
    // The reference points into the hash, where a new id starts as null, so the assignment below
    // also stores the timer. Connecting only on creation keeps a restarted timer from calling
    // OnTimer twice per tick.
    QTimer*& timer = m_timers[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        // Qt's default coarse timers may be off by about five percent of the period.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { m_pView->OnTimer(id); });
    }
    // Starting a running timer restarts it with the new period.
    timer->start(periodMs);
}

void CTavexViewWidget::KillTimer(int id) {
    // value() gives null for an unknown id without adding an entry. A stopped timer stays in the
    // hash for the next StartTimer.
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

void CTavexViewWidget::CommandStateChanged() {
    emit commandStateChanged();
}

int CTavexViewWidget::MessageBox(const std::string& text, const std::string& /*caption*/,
                                 unsigned style) {
    // Every box carries the program's title, whatever the logic names it.
    CMessage message;
    message.text = FromAnsi(text);
    // The style packs the icon and the set of buttons into separate groups of bits, so each is
    // masked out on its own. MB_YESNO | MB_ICONQUESTION picks Question here and the answers Yes
    // and No below.
    switch (style & 0xF0) {
        case MB_ICONSTOP:
            message.icon = QMessageBox::Critical;
            break;
        case MB_ICONQUESTION:
            message.icon = QMessageBox::Question;
            break;
        case MB_ICONEXCLAMATION:
            message.icon = QMessageBox::Warning;
            break;
        case MB_ICONINFORMATION:
            message.icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    switch (style & 0x0F) {
        case MB_OKCANCEL:
            message.answers = {EAnswer::Ok, EAnswer::Cancel};
            break;
        case MB_YESNOCANCEL:
            message.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Cancel};
            break;
        case MB_YESNO:
            message.answers = {EAnswer::Yes, EAnswer::No};
            break;
        default:
            message.answers = {EAnswer::Ok};
            break;
    }
    // The first answer is the default: Yes in the boxes that offer it, Ok in the others.
    message.defaultAnswer = message.answers.front();
    switch (CPrompter::Current().Ask(this, message)) {
        case EAnswer::Ok:
            return IDOK;
        case EAnswer::Yes:
            return IDYES;
        case EAnswer::No:
            return IDNO;
        case EAnswer::Cancel:
        // Later is not among the answers offered above; like Cancel it ends as IDCANCEL.
        case EAnswer::Later:
            break;
    }
    return IDCANCEL;
}

bool CTavexViewWidget::RunPinNameDialog(std::string& name) {
    CPinNameDlg dialog(name, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    name = dialog.GetText();
    return true;
}

bool CTavexViewWidget::RunLabelDialog(std::string& text) {
    CLabelDlg dialog(text, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    text = dialog.GetText();
    return true;
}

void CTavexViewWidget::ShowContextMenu(const std::vector<unsigned>& commands, CPoint at) {
    QMenu menu(this);
    for (const unsigned id : commands) {
        QAction* action = menu.addAction(GetCommandStrings(id).tooltip);
        // Starts as disabled, so a command stays grey unless the view enables it.
        bool enabled = false;
        bool checked = false;
        m_pView->OnUpdateCommand(id, &enabled, &checked);
        action->setEnabled(enabled);
        // The id is captured by value because the loop variable is gone by the time an entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, id] {
            m_pView->OnCommand(id);
            emit commandStateChanged();
        });
    }
    // exec() blocks until the menu closes, which is why the menu can live on the stack. The point
    // arrives in widget coordinates and has to be mapped to the screen.
    menu.exec(mapToGlobal(QPoint(at.x, at.y)));
}

bool CTavexViewWidget::RunNameDialog(std::string& name) {
    CNameDlg dialog(name, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    name = dialog.GetText();
    return true;
}

bool CTavexViewWidget::RunPartDialog(CPartSettings& settings) {
    CPartDlg dialog(settings, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    settings = dialog.GetSettings();
    return true;
}

bool CTavexViewWidget::RunBusValueEntry(int width, std::string& text) {
    CBusValueDlg dialog(width, text, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    text = dialog.GetText();
    return true;
}

void CTavexViewWidget::ShowHoverText(const std::string& status, const std::string& tip) {
    // The main window shows a status tip in its status bar; an empty one gives "Bereit" back.
    QStatusTipEvent event(FromAnsi(status));
    // sendEvent delivers before it returns, so the event may be a local object.
    QApplication::sendEvent(this, &event);
    // The stored tip is what Qt shows by itself on a later hover; the calls below change the
    // visible tip at once.
    setToolTip(FromAnsi(tip));
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), FromAnsi(tip), this);
}

bool CTavexViewWidget::RunClockDialog(CIoDevice* clock, std::string& name) {
    CClockDlg dialog(clock, this);
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    name = dialog.GetName();
    return true;
}

bool CTavexViewWidget::RunBusPartDialog(CComponent* part) {
    CBusPartDlg dialog(part, this);
    return CPrompter::Current().Run(dialog) == QDialog::Accepted;
}

bool CTavexViewWidget::RunLibraryDialog(CComponent* device, CLibraryPartSettings& settings) {
    // The frame carries the circuit's file; a file of a memory is named relative to its folder.
    const QString circuit = window()->windowFilePath();
    // Anything but a library device ends here with false, before a dialog is built.
    auto* part = KindCast<CLibraryDevice>(device);
    if (part == nullptr)
        return false;
    // A circuit without a file gives an empty folder. For /a/b.txt the folder is /a.
    const QString folder = circuit.isEmpty() ? QString() : QFileInfo(circuit).absolutePath();
    CLibraryDlg dialog(part->Info(), part, settings, folder, this);
    // A memory's words are edited at once, as a step of their own before the settings'.
    dialog.SetContentsEditor([this, part, folder](QWidget* parent) {
        EditMemoryContents(parent, GetDocument(), part,
                           std::filesystem::path(folder.toStdU16String()));
    });
    // Rejecting leaves the settings as they were passed in, but contents already edited through
    // the callback are not rolled back here.
    if (CPrompter::Current().Run(dialog) != QDialog::Accepted)
        return false;
    settings = dialog.GetSettings();
    return true;
}

// The dialog's result is ignored because the editor changes the device while it is open; there is
// nothing to copy back. The same holds for RunRamEditor.
void CTavexViewWidget::RunShiftRegisterEditor(CSequentialDevice* device) {
    CShiftRegisterDlg dialog(device, this);
    CPrompter::Current().Run(dialog);
}

void CTavexViewWidget::RunRamEditor(CSequentialDevice* device) {
    CRamDlg dialog(device, this);
    CPrompter::Current().Run(dialog);
}

void CTavexViewWidget::ShowReadErrors(const std::string& errors) {
    // The empty name hides the file label of the dialog.
    CReadErrorDlg dialog(errors, QString(), this);
    CPrompter::Current().Run(dialog);
}

void CTavexViewWidget::ShowFileReadErrors(const std::string& errors,
                                          const std::filesystem::path& file) {
    CReadErrorDlg dialog(errors, QString::fromStdU16String(file.u16string()), this);
    CPrompter::Current().Run(dialog);
}

void CTavexViewWidget::WriteClipboard(const std::string& circuitText, const CRect& bounds,
                                      const std::function<void(CDC*)>& draw) {
    // The wrapper turns the reference into the pointer that draw expects. It captures draw by
    // reference and is therefore valid only while this call runs.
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

// The three standard ids map to Qt's own shapes; any other id is loaded as a program cursor to
// suit the widget's pixel ratio.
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
    // False means the view chose no cursor, so the arrow replaces whatever an earlier position
    // left behind.
    if (!m_pView->OnSetCursor())
        setCursor(Qt::ArrowCursor);
}

void CTavexViewWidget::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends the painter before the signal goes out, so no slot runs while this
        // widget is still being painted.
        QPainter painter(this);
        painter.setClipRect(event->rect());
        Paint(painter, *m_pView);
    }
    emit viewPainted();
}

// Static and given its painter, so it can draw a view onto something other than this widget.
void CTavexViewWidget::Paint(QPainter& painter, CTavexView& view) {
    // Zoomed, the whole picture is drawn at the scale: fonts and lines at their new size.
    const qreal scale = view.GetZoom() / static_cast<qreal>(ZOOM_ORIGINAL);
    if (view.GetZoom() != ZOOM_ORIGINAL)
        painter.scale(scale, scale);
    CPainterDC target(painter);
    target.SetWindowOrg(view.GetOrigin());
    COffscreenImage surface(painter, scale);
    view.OnDraw(&target, &surface);
}

// button() names the button that caused the event, while the flags describe all that are held.
// Presses of other buttons are dropped.
void CTavexViewWidget::mousePressEvent(QMouseEvent* event) {
    unsigned flags = KeyFlags(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton) {
        m_pView->OnLButtonDown(flags, DevicePoint(event));
    } else if (event->button() == Qt::RightButton) {
        m_pView->OnRButtonDown(flags, DevicePoint(event));
    }
}

void CTavexViewWidget::mouseMoveEvent(QMouseEvent* event) {
    // The cursor is chosen before the view handles the move, the order in which Win32 sends
    // WM_SETCURSOR and WM_MOUSEMOVE.
    ApplyViewCursor();
    m_pView->OnMouseMove(KeyFlags(event->modifiers(), event->buttons()), DevicePoint(event));
}

// Only the left button has a release step; the right one is passed on when pressed.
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
        // Qt sends a double click in place of the second press, so a quick second right click has
        // to be passed on as a press or it would be lost.
        m_pView->OnRButtonDown(flags, DevicePoint(event));
    }
}

void CTavexViewWidget::leaveEvent(QEvent* /*event*/) {
    m_pView->OnMouseLeave();
}

void CTavexViewWidget::enterEvent(QEnterEvent* /*event*/) {
    ApplyViewCursor();
}

void CTavexViewWidget::wheelEvent(QWheelEvent* event) {
    // A sideways turn (a tilted wheel, a touchpad, or Umschalt+wheel on some platforms)
    // scrolls sideways as Umschalt+wheel does.
    const QPoint angle = event->angleDelta();
    unsigned flags = KeyFlags(event->modifiers(), event->buttons());
    int delta = angle.y();
    // A turn of 120, 0 without Ctrl becomes a delta of 120 with MK_SHIFT, while 120, -120 stays a
    // vertical turn of -120. With Ctrl held the sideways amount is used but MK_SHIFT is not added.
    if (delta == 0) {
        delta = angle.x();
        if ((flags & MK_CONTROL) == 0)
            flags |= MK_SHIFT;
    }
    const QPoint p = event->position().toPoint();
    m_pView->OnMouseWheel(flags, delta, {p.x(), p.y()});
    // Accepting keeps the turn from also reaching a parent widget.
    event->accept();
}

void CTavexViewWidget::keyPressEvent(QKeyEvent* event) {
    // Zero stands for a key the view is not asked about.
    unsigned key = 0;
    switch (event->key()) {
        case Qt::Key_Escape:
            key = VK_ESCAPE;
            break;
        case Qt::Key_PageUp:
            key = VK_PRIOR;
            break;
        case Qt::Key_PageDown:
            key = VK_NEXT;
            break;
        case Qt::Key_Left:
            key = VK_LEFT;
            break;
        case Qt::Key_Right:
            key = VK_RIGHT;
            break;
        case Qt::Key_Up:
            key = VK_UP;
            break;
        case Qt::Key_Down:
            key = VK_DOWN;
            break;
        default:
            break;
    }
    // Unmapped keys and keys the view declines go to QWidget, which normally ignores them so that
    // they travel on to the parent. The empty button set means these flags carry modifiers only.
    if (key == 0 || !m_pView->OnKeyDown(key, KeyFlags(event->modifiers(), {})))
        QWidget::keyPressEvent(event);
}
