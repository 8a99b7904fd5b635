#include "editor/qt/tavexviewwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "components/iodevice.h"
#include "editor/qt/codepage.h"
#include "editor/qt/offscreenimage.h"
#include "editor/qt/painterdc.h"
#include "editor/qt/picturerender.h"
#include "resources/resourceloader.h"

namespace {

// The circuit text's clipboard format; on Windows Qt maps it to the registered format.
const QString kCircuitMime =
    QStringLiteral("application/x-qt-windows-mime;value=\"Quarn Clipboard Format\"");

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

// "ICs (*.ic)|*.ic|Alle Dateien (*.*)|*.*||" as Qt's "ICs (*.ic);;Alle Dateien (*.*)".
QString QtFilter(const std::string& filter) {
    QStringList parts = FromAnsi(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2) names << parts[i];
    return names.join(QStringLiteral(";;"));
}

// A one-line text dialog: the field, then OK; Escape leaves the text as it was.
bool RunTextDialog(QWidget* parent, const QString& title, int maxLength, std::string& text) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* field = new QLineEdit(FromAnsi(text), &dialog);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    field->selectAll();
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(field, 1);
    layout->addWidget(ok);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = ToAnsi(field->text());
    return true;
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
    return RunTextDialog(this, QStringLiteral("Name des Pins"), 3, name);
}

bool CTavexViewWidget::RunLabelDialog(std::string& text) {
    return RunTextDialog(this, QStringLiteral("Beschriftung"), 0, text);
}

bool CTavexViewWidget::RunClockDialog(CIoDevice* clock) {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Taktgeber "));
    auto makeSpin = [&dialog](int value) {
        auto* spin = new QSpinBox(&dialog);
        spin->setRange(50, 10000);
        spin->setValue(value);
        return spin;
    };
    QSpinBox* low = makeSpin(clock->m_nLowTime);
    QSpinBox* high = makeSpin(clock->m_nHighTime);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Low-Time"), low);
    layout->addRow(QStringLiteral("High-Time"), high);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    clock->m_nLowTime = low->value();
    clock->m_nHighTime = high->value();
    return true;
}

void CTavexViewWidget::RunShiftRegisterEditor(CSequentialDevice* device) {
    if (m_shiftRegisterEditor)
        m_shiftRegisterEditor(device);
}

void CTavexViewWidget::RunRamEditor(CSequentialDevice* device) {
    if (m_ramEditor)
        m_ramEditor(device);
}

void CTavexViewWidget::ShowReadErrors(const std::string& errors) {
    QMessageBox::warning(this, QStringLiteral("Quarn"), FromAnsi(errors));
}

void CTavexViewWidget::WriteClipboard(const std::string& circuitText, const CRect& bounds,
                                      const std::function<void(CDC*)>& draw) {
    auto drawRef = [&draw](CDC& dc) { draw(&dc); };
    auto* data = new QMimeData;
    data->setData(kCircuitMime, QByteArray::fromStdString(circuitText));
    data->setImageData(RenderToImage(bounds, drawRef));
    data->setData(QStringLiteral("image/svg+xml"), RenderToSvg(bounds, drawRef));
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> CTavexViewWidget::ReadClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(kCircuitMime))
        return std::nullopt;
    return data->data(kCircuitMime).toStdString();
}

std::optional<std::filesystem::path> CTavexViewWidget::AskFileName(bool save,
                                                                   const std::string& defaultExt,
                                                                   const std::string& proposedName,
                                                                   const std::string& filter) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilter(filter));
    dialog.setDefaultSuffix(FromAnsi(defaultExt));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!proposedName.empty())
        dialog.selectFile(FromAnsi(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdU16String());
}

void CTavexViewWidget::SetSequentialEditors(
    std::function<void(CSequentialDevice*)> shiftRegisterEditor,
    std::function<void(CSequentialDevice*)> ramEditor) {
    m_shiftRegisterEditor = std::move(shiftRegisterEditor);
    m_ramEditor = std::move(ramEditor);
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
