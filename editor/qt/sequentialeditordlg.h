#pragma once

#include <QDialog>
#include <QPoint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class CSequentialDevice;
class QPushButton;

// Control ids of the RAM and shift-register editors.
constexpr int IDC_SAVE_DATA = 3;
constexpr int IDC_LOAD_DATA = 4;
constexpr int IDC_ALL_LOW = 5;
constexpr int IDC_ALL_HIGH = 6;
constexpr int IDC_DRAWING_FRAME = 1016;

// The editor of a RAM's or shift register's cells: the live device drawn by itself at a
// fixed point of the dialog, a click flips the cell under the mouse, and the buttons fill,
// save and load the cells. Every change acts on the device at once, is not recorded and does
// not mark the document modified; OK and Cancel only close.
class CSequentialEditorDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a data file to save to or load from; nullopt when the user cancels.
    using FileNameSource = std::function<std::optional<std::filesystem::path>(bool save)>;

    CSequentialDevice* GetDevice() const { return m_pDevice; }
    QPoint GetDrawingPosition() const { return m_ptDrawing; }
    QPushButton* GetButton(int id) const;
    // Replaces the file dialog, for instance in tests.
    void SetFileNameSource(FileNameSource source) { m_fileNameSource = std::move(source); }

    void SaveData();
    void LoadData();
    void FillAll(int level);

protected:
    // What differs between the two editors; positions and sizes in dialog units.
    struct CLayout {
        QString title;
        QSize size;
        QPoint drawing;  // client pixels
        int okY;
        int buttonColumnX;
        QRect frame;
        std::string filter;
    };
    CSequentialEditorDlg(CSequentialDevice* device, const CLayout& layout, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPushButton* AddButton(int id, const QString& text, const QRect& geometry);
    // The device's body at the drawing position.
    QRect DeviceArea() const;
    bool ToggleCellAt(QPoint relative);

    CSequentialDevice* m_pDevice;
    QPoint m_ptDrawing;
    std::string m_strFilter;
    FileNameSource m_fileNameSource;
};
