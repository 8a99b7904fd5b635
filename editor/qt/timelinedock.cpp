/*
 * Shows a recorded simulation as a scrollable, zoomable plot and steers the recorder from buttons
 * and mouse. The recorder supplies the time data; the plot keeps its zoom, first tick, cursor and
 * follow flag, and View combines both afresh for painting and scrolling. A timer calls Refresh,
 * which compares revision numbers to notice news and then updates status, plot and scroll bar.
 * Plot and bar drive each other: a moved bar calls SetFirstTime, whose viewChanged signal leads to
 * UpdateScrollBar, which blocks the bar's signals to end the circle.
 */
#include "editor/qt/timelinedock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <tuple>

#include "editor/qt/painterdc.h"
#include "editor/qt/picturerender.h"
#include "editor/timelinerecorder.h"
#include "model/commandids.h"

namespace {

constexpr double kMinPixelsPerTick = 1.0 / 64;
constexpr double kMaxPixelsPerTick = 64.0;
constexpr double kZoomStep = 1.25;
// The recording is looked at this often for news while it grows.
constexpr int kPollMs = 50;

}  // namespace

CWaveWidget::CWaveWidget(CTimelineRecorder* recorder, QWidget* parent)
    : QWidget(parent), m_pRecorder(recorder) {
    setFocusPolicy(Qt::ClickFocus);
    setMinimumHeight(CWaveDiagram::kAxisHeight + CWaveDiagram::kRowHeight +
                     CWaveDiagram::kLegendHeight);
}

int CWaveWidget::PlotWidth() const {
    return std::max(1, width() - CWaveDiagram::kNameWidth);
}

// Rounded down, so it is 0 when one tick is wider than the plot; 600 pixels at 4 per tick give
// 150.
int CWaveWidget::VisibleTicks() const {
    return static_cast<int>(PlotWidth() / m_dPixelsPerTick);
}

CWaveView CWaveWidget::View() const {
    CWaveView view;
    view.pixelsPerTick = m_dPixelsPerTick;
    view.plotWidth = PlotWidth();
    // In the past the recorder's shown time is the cursor, whatever m_nCursorTime holds.
    view.cursorTime = m_pRecorder->IsInPast() ? m_pRecorder->GetShownTime() : m_nCursorTime;
    view.rewindFrom = m_pRecorder->GetEarliestTime();
    view.firstTime = m_nFirstTime;
    if (m_bFollow) {
        // The present stays in sight, a tenth of the plot from its right edge.
        const CWaveRecording& recording = m_pRecorder->GetTimeline().GetRecording();
        // With 150 visible ticks the lead is 135, so a present of 1000 puts the left edge at 865;
        // a recording shorter than the lead is shown from its start.
        const int lead = VisibleTicks() * 9 / 10;
        view.firstTime = std::max(recording.GetStartTime(), m_pRecorder->GetPresentTime() - lead);
    }
    return view;
}

void CWaveWidget::SetFirstTime(int time) {
    const CWaveRecording& recording = m_pRecorder->GetTimeline().GetRecording();
    // The same left edge that View computes when following. The max keeps it from falling before
    // the start, as std::clamp needs ordered bounds.
    const int latest =
        std::max(recording.GetStartTime(), m_pRecorder->GetPresentTime() - VisibleTicks() * 9 / 10);
    m_nFirstTime = std::clamp(time, recording.GetStartTime(), latest);
    // Reaching the latest position resumes following: with latest at 865, asking for 900 gives 865
    // and follows, while asking for 500 stays there as the recording grows.
    m_bFollow = m_nFirstTime >= latest;
    update();
    emit viewChanged();
}

void CWaveWidget::SetPixelsPerTick(double pixels, int aboutX) {
    const CWaveView before = View();
    // Read before the zoom changes, as this is the tick to hold under aboutX. If it is tick 150,
    // 200 pixels into the plot, going to 5 pixels per tick makes the offset 40 and the first time
    // 110.
    const int anchor = CWaveDiagram::XToTime(before, aboutX);
    m_dPixelsPerTick = std::clamp(pixels, kMinPixelsPerTick, kMaxPixelsPerTick);
    const int offset = static_cast<int>((aboutX - CWaveDiagram::kNameWidth) / m_dPixelsPerTick);
    // While following, the present keeps its place instead of the anchor.
    if (m_bFollow) {
        update();
        emit viewChanged();
        return;
    }
    SetFirstTime(anchor - offset);
}

void CWaveWidget::SetCursorTime(int time) {
    m_nCursorTime = time;
    update();
}

QSize CWaveWidget::sizeHint() const {
    const int rows = std::max<int>(2, static_cast<int>(m_pRecorder->GetTimeline().GetRowCount()));
    return {600, CWaveDiagram::kAxisHeight + rows * CWaveDiagram::kRowHeight +
                     CWaveDiagram::kLegendHeight};
}

void CWaveWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    CPainterDC dc(painter);
    CWaveDiagram::Draw(&dc, m_pRecorder->GetTimeline(), View());
}

void CWaveWidget::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        SetPixelsPerTick(m_dPixelsPerTick * std::pow(kZoomStep, steps),
                         static_cast<int>(event->position().x()));
    } else {
        // Starts from View, because m_nFirstTime is not kept up to date while following. One
        // notch, 120 in Qt's units, moves a tenth of the visible ticks but at least one; a
        // positive step goes back in time.
        SetFirstTime(View().firstTime - steps * std::max(1, VisibleTicks() / 10));
    }
    event->accept();
}

void CWaveWidget::PointAt(int x) {
    if (x < CWaveDiagram::kNameWidth) {
        return;
    }
    const int time = std::max(0, CWaveDiagram::XToTime(View(), x));
    SetCursorTime(time);
    // While the simulation runs, the work area follows the cursor into the past and back.
    if (m_pRecorder->IsRecording()) {
        m_pRecorder->GoToTime(time);
    }
}

void CWaveWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // -1 stands for no cursor in the plot's own state; the recorder is not sent back to the
        // present.
        SetCursorTime(-1);
        return;
    }
    PointAt(static_cast<int>(event->position().x()));
}

void CWaveWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button in button(), so the held ones are tested.
    if (event->buttons() & Qt::LeftButton) {
        PointAt(static_cast<int>(event->position().x()));
    }
}

void CWaveWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        SetCursorTime(-1);
        return;
    }
    QWidget::keyPressEvent(event);
}

CTimelineDock::CTimelineDock(CTimelineRecorder* recorder, QWidget* parent)
    : QDockWidget(QStringLiteral("Zeitdiagramm"), parent), m_pRecorder(recorder) {
    setObjectName(QStringLiteral("Zeitdiagramm"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    for (const auto& [id, text, tip] :
         {std::tuple{ID_TIMELINE_PREVIOUS_CHANGE, "|< Änderung",
                     "Zur vorigen Änderung einer Zeile"},
          std::tuple{ID_TIMELINE_BACK, "< Zurück", "Einen Tick zurück"},
          std::tuple{ID_TIMELINE_FORWARD, "Vor >", "Einen Tick vor"},
          std::tuple{ID_TIMELINE_NEXT_CHANGE, "Änderung >|", "Zur nächsten Änderung einer Zeile"},
          std::tuple{ID_TIMELINE_RESUME, "Weiter",
                     "Zurück in die Gegenwart; die Simulation läuft weiter"}}) {
        auto* button = new QToolButton(body);
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(tip));
        button->setProperty("commandId", id);
        // The init capture copies the id, so the handler does not depend on the loop's binding.
        // Refresh follows at once instead of at the next poll.
        connect(button, &QToolButton::clicked, this, [this, id = id] {
            m_pRecorder->OnCommand(id);
            Refresh();
        });
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_pPlot = new CWaveWidget(recorder, body);
    m_pScroll = new QScrollBar(Qt::Horizontal, body);
    m_pStatus = new QLabel(this);
    m_pStatus->setFrameShape(QFrame::Panel);
    m_pStatus->setFrameShadow(QFrame::Sunken);
    m_pStatus->hide();
    layout->addWidget(m_pPlot, 1);
    layout->addWidget(m_pScroll);
    setWidget(body);
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_pPlot->View().firstTime) {
            m_pPlot->SetFirstTime(value);
        }
    });
    connect(m_pPlot, &CWaveWidget::viewChanged, this, &CTimelineDock::UpdateScrollBar);
    // The callback holds a bare `this`, so the recorder must not call it once the dock is gone.
    recorder->SetRowsChanged([this] {
        show();
        raise();
    });
    recorder->SetPictureWriter([](const std::filesystem::path& path, const CRect& area,
                                  const std::function<void(CDC*)>& draw) {
        return WritePicture(
            area, [&draw](CDC& dc) { draw(&dc); }, path.string());
    });
    m_pPoll = new QTimer(this);
    connect(m_pPoll, &QTimer::timeout, this, &CTimelineDock::Refresh);
    // Runs while the dock is hidden too, so the button states, the status text and pastChanged
    // stay current.
    m_pPoll->start(kPollMs);
    hide();
}

QToolButton* CTimelineDock::Button(unsigned id) const {
    for (QToolButton* button : m_buttons) {
        if (button->property("commandId").toUInt() == id) {
            return button;
        }
    }
    return nullptr;
}

void CTimelineDock::Refresh() {
    for (QToolButton* button : m_buttons) {
        bool enabled = false;
        bool checked = false;
        // Asked ahead of the revision test, so a state that changes without a new revision still
        // reaches the buttons; an id the recorder leaves unanswered stays disabled.
        m_pRecorder->OnUpdateCommand(button->property("commandId").toUInt(), &enabled, &checked);
        button->setEnabled(enabled);
    }
    if (m_pRecorder->GetRevision() == m_nRevision) {
        return;
    }
    m_nRevision = m_pRecorder->GetRevision();
    m_pStatus->setVisible(m_pRecorder->IsInPast());
    m_pStatus->setText(QStringLiteral("Rückblick: Tick %1").arg(m_pRecorder->GetShownTime()));
    if (m_pRecorder->IsInPast() != m_bInPast) {
        // Stored before the signal, so a slot that leads back here does not emit it again.
        m_bInPast = m_pRecorder->IsInPast();
        emit pastChanged();
    }
    m_pPlot->updateGeometry();
    m_pPlot->update();
    UpdateScrollBar();
}

void CTimelineDock::UpdateScrollBar() {
    const CWaveView view = m_pPlot->View();
    const CWaveRecording& recording = m_pRecorder->GetTimeline().GetRecording();
    const int visible = CWaveDiagram::LastTime(view) - view.firstTime;
    // setRange and setValue could otherwise emit valueChanged and scroll the plot to a clamped
    // value.
    const QSignalBlocker blocker(m_pScroll);
    m_pScroll->setRange(
        recording.GetStartTime(),
        std::max(recording.GetStartTime(), m_pRecorder->GetPresentTime() - visible * 9 / 10));
    m_pScroll->setPageStep(std::max(1, visible));
    m_pScroll->setSingleStep(std::max(1, visible / 10));
    m_pScroll->setValue(view.firstTime);
}

bool CTimelineDock::OnCommand(unsigned id) {
    // Only the show and hide command is handled here; the step buttons go straight to the
    // recorder.
    if (id != ID_VIEW_TIMELINE) {
        return false;
    }
    setVisible(!isVisible());
    return true;
}

bool CTimelineDock::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    if (id != ID_VIEW_TIMELINE) {
        return false;
    }
    *enabled = true;
    *checked = isVisible();
    return true;
}
