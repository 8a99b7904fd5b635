#pragma once

#include <QDialog>

class CComponent;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings of a splitter (width, number of ends, the bits of each end), a constant (width
// and value in hex) or a tunnel (its name). OK stores them in the part when they are valid
// and says what is wrong otherwise; Cancel keeps everything.
class CBusPartDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBusPartDlg(CComponent* part, QWidget* parent = nullptr);

    QSpinBox* GetWidthSpin() const { return m_pWidth; }
    QSpinBox* GetEndsSpin() const { return m_pEnds; }
    // The bits of the ends ("0-3 4-7"), the constant's value, or the tunnel's name.
    QLineEdit* GetTextField() const { return m_pText; }
    QPushButton* GetOkButton() const { return m_pOk; }

    void accept() override;

private:
    // A new width or number of ends shares the bits evenly again.
    void ShareEvenly();

    CComponent* m_pPart;
    QSpinBox* m_pWidth = nullptr;
    QSpinBox* m_pEnds = nullptr;
    QLineEdit* m_pText = nullptr;
    QPushButton* m_pOk = nullptr;
};
