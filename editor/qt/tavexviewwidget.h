#pragma once

#include <QHash>
#include <QWidget>
#include <memory>

#include "editor/tavexview.h"
#include "editor/viewwindow.h"

class QTimer;

// The editor's drawing area: forwards mouse, paint, timer and cursor events to the view's
// logic and gives it the window operations it asks for.
class CTavexViewWidget : public QWidget, public CViewWindow {
    Q_OBJECT
public:
    explicit CTavexViewWidget(CTavexDoc* document, QWidget* parent = nullptr);
    ~CTavexViewWidget() override;

    CTavexView& View() { return *m_pView; }

    CTavexDoc* GetDocument() override { return m_pDocument; }
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void SetCursor(int cursorId) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Invalidate(const CRect* rect, bool erase) override;
    CRect GetClientRect() const override;
    void StartTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    void CommandStateChanged() override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    bool RunPinNameDialog(std::string& name) override;
    bool RunLabelDialog(std::string& text) override;
    bool RunNameDialog(std::string& name) override;
    bool RunPartDialog(CPartSettings& settings) override;
    bool RunBusValueEntry(int width, std::string& text) override;
    void ShowHoverText(const std::string& status, const std::string& tip) override;
    void ShowContextMenu(const std::vector<unsigned>& commands, CPoint at) override;
    bool RunClockDialog(CIoDevice* clock, std::string& name) override;
    bool RunBusPartDialog(CComponent* part) override;
    bool RunLibraryDialog(CComponent* device, CLibraryPartSettings& settings) override;
    void RunShiftRegisterEditor(CSequentialDevice* device) override;
    void RunRamEditor(CSequentialDevice* device) override;
    void ShowReadErrors(const std::string& errors) override;
    void ShowFileReadErrors(const std::string& errors, const std::filesystem::path& file) override;
    void WriteClipboard(const std::string& circuitText, const CRect& bounds,
                        const std::function<void(CDC*)>& draw) override;
    std::optional<std::string> ReadClipboard() override;
    std::optional<std::filesystem::path> AskFileName(bool save, const std::string& defaultExt,
                                                     const std::string& proposedName,
                                                     const std::string& filter) override;

    // Paints the view's picture of the painter's clip area, at the view's origin and zoom.
    static void Paint(QPainter& painter, CTavexView& view);

    // The Qt cursor that stands for a cursor id.
    QCursor CursorFor(int cursorId) const;

signals:
    // The tool or the selection changed without a command: refresh checked states.
    void commandStateChanged();
    // A picture was painted: origin, zoom or the level's extent may have changed.
    void viewPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyViewCursor();

    CTavexDoc* m_pDocument;
    std::unique_ptr<CTavexView> m_pView;
    QHash<int, QTimer*> m_timers;
    int m_nWaitDepth = 0;
};
