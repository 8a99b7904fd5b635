/*
 * Builds one dialog for two kinds of sequential device and edits the cells of the device in place.
 * A click, a fill button or a loaded file changes the device directly and then repaints the area
 * where it is drawn. Painting borrows the live device by moving it to the dialog's drawing point
 * for a single draw. Saving and loading first ask a replaceable callback for the path and end
 * quietly when it yields none.
 */
#include "editor/qt/sequentialeditordlg.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "components/datafile.h"
#include "components/sequentialdevice.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/painterdc.h"
#include "editor/viewwindow.h"
#include "fileformat/ansipath.h"
#include "fileformat/systemreason.h"
#include "sim/level.h"

CSequentialEditorDlg::CSequentialEditorDlg(CSequentialDevice* device, const CLayout& layout,
                                           QWidget* parent)
    : QDialog(parent), m_pDevice(device), m_ptDrawing(layout.drawing), m_strFilter(layout.filter) {
    setWindowTitle(layout.title);
    ApplyDialogFont(this);
    setFixedSize(DialogSize(layout.size.width(), layout.size.height()));

    const int x = layout.buttonColumnX;
    QPushButton* ok = AddButton(IDOK, QStringLiteral("OK"), DialogRect(3, layout.okY, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(IDCANCEL, QStringLiteral("Abbrechen"), DialogRect(57, layout.okY, 51, 14)),
            &QPushButton::clicked, this, &QDialog::reject);
    connect(AddButton(IDC_SAVE_DATA, QStringLiteral("Speichern"), DialogRect(x, 12, 50, 14)),
            &QPushButton::clicked, this, &CSequentialEditorDlg::SaveData);
    connect(AddButton(IDC_LOAD_DATA, QStringLiteral("Laden"), DialogRect(x, 30, 50, 14)),
            &QPushButton::clicked, this, &CSequentialEditorDlg::LoadData);
    connect(AddButton(IDC_ALL_LOW, QStringLiteral("Alle auf 0"), DialogRect(x, 48, 50, 14)),
            &QPushButton::clicked, this, [this] { FillAll(LEVEL_LOW); });
    connect(AddButton(IDC_ALL_HIGH, QStringLiteral("Alle auf 1"), DialogRect(x, 66, 50, 14)),
            &QPushButton::clicked, this, [this] { FillAll(LEVEL_HIGH); });

    auto* hint = new QLabel(QStringLiteral("Ändern Sie die Werte mit einem Mausklick."), this);
    hint->setGeometry(DialogRect(3, 3, 136, 8));
    // The converted width is only a minimum: where the font needs more room the label grows to its
    // size hint, so the sentence is not cut off.
    hint->resize(std::max(hint->width(), hint->sizeHint().width()), hint->height());

    auto* frame = new QFrame(this);
    frame->setObjectName(QString::number(IDC_DRAWING_FRAME));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette black = frame->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(black);
    frame->setGeometry(DialogRect(layout.frame.x(), layout.frame.y(), layout.frame.width(),
                                  layout.frame.height()));
    // Clicks inside the frame are meant for the cells drawn beneath it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Default source, replaceable through SetFileNameSource. Only saving proposes a name; loading
    // starts with an empty one.
    m_fileNameSource = [this](bool save) {
        return RunFileDialog(this, save, "txt", save ? "neu" : "", m_strFilter);
    };
}

QPushButton* CSequentialEditorDlg::AddButton(int id, const QString& text, const QRect& geometry) {
    auto* button = new QPushButton(text, this);
    // The id doubles as the object name, which is how GetButton finds the button again.
    button->setObjectName(QString::number(id));
    button->setGeometry(geometry);
    // QDialog makes its push buttons auto-default. Without this, Enter would press whichever
    // button has the focus, such as a fill button, instead of OK.
    button->setAutoDefault(false);
    return button;
}

// Returns null for an id without a button, including IDC_DRAWING_FRAME, whose widget is a QFrame.
QPushButton* CSequentialEditorDlg::GetButton(int id) const {
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// Takes only the size from the device's rectangle. The origin is the drawing position, because the
// device stands there only while it is being painted.
QRect CSequentialEditorDlg::DeviceArea() const {
    CRect body = m_pDevice->GetRect();
    return {m_ptDrawing.x(), m_ptDrawing.y(), body.Width(), body.Height()};
}

void CSequentialEditorDlg::paintEvent(QPaintEvent* /*event*/) {
    // The device draws itself at the dialog's drawing position, then goes back.
    QPainter painter(this);
    CPainterDC dc(painter);
    // This is the circuit's own device: unless its position is restored, it would stay at the
    // dialog's point, such as 30, 40 for the RAM.
    const CPoint at = m_pDevice->GetPosition();
    m_pDevice->SetPosition(m_ptDrawing.x(), m_ptDrawing.y());
    m_pDevice->Draw(&dc);
    m_pDevice->SetPosition(at.x, at.y);
}

void CSequentialEditorDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The toggle functions take coordinates relative to the drawn body: with the drawing at 30, 40
    // a click at 50, 60 becomes 20, 20. A click left of or above the body gives negative values.
    const QPoint relative = event->position().toPoint() - m_ptDrawing;
    ToggleCellAt(relative);
    update(DeviceArea());
}

// Any kind other than SEQ_RAM is treated as a shift register.
bool CSequentialEditorDlg::ToggleCellAt(QPoint relative) {
    return m_pDevice->m_nKind == SEQ_RAM ? m_pDevice->ToggleRamCellAt(relative.x(), relative.y())
                                         : m_pDevice->ToggleShiftCellAt(relative.x(), relative.y());
}

void CSequentialEditorDlg::FillAll(int level) {
    FillCells(*m_pDevice, level);
    update(DeviceArea());
}

void CSequentialEditorDlg::SaveData() {
    std::optional<std::filesystem::path> path = m_fileNameSource(true);
    if (!path)
        return;
    // Contents that silently failed to save would be lost; an old file stays whole.
    std::error_code error;
    if (!SaveDataFile(*m_pDevice, *path, &error)) {
        ShowAppMessage(this, FromAnsi(WithReason("Die Datei \"" + PathToAnsi(*path) +
                                                     "\" konnte nicht gespeichert werden.",
                                                 error, EFileAccess::Write)));
    }
}

void CSequentialEditorDlg::LoadData() {
    std::optional<std::filesystem::path> path = m_fileNameSource(false);
    if (!path)
        return;
    std::optional<std::string> text = ReadDataFile(*path);
    if (!text)
        return;
    // A returned message reports a problem with the text; the repaint follows either way, so the
    // picture matches whatever the cells now hold.
    if (std::optional<std::string> message = ReadDataFileText(*m_pDevice, *text))
        ShowAppMessage(this, FromAnsi(*message));
    update(DeviceArea());
}
