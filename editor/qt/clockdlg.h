#pragma once

#include <QDialog>
#include <string>

class CIoDevice;
class QLineEdit;
class QPushButton;
class QSpinBox;

constexpr int IDD_CLOCK = 144;
constexpr int IDC_LOW_TIME = 1002;
constexpr int IDC_HIGH_TIME = 1003;
constexpr int IDC_LOW_SPIN = 1011;
constexpr int IDC_HIGH_SPIN = 1012;
constexpr int IDC_CLOCK_NAME = 1013;
// The range of both times, in simulation ticks; the spin boxes keep their values in it.
constexpr int CLOCK_TIME_MIN = 50;
constexpr int CLOCK_TIME_MAX = 10000;

// The low and high times and the name of a clock. OK stores the times in the clock and
// takes the name (refused like a label's text) for the caller to store; Cancel keeps all.
class CClockDlg : public QDialog {
    Q_OBJECT
public:
    explicit CClockDlg(CIoDevice* clock, QWidget* parent = nullptr);

    QSpinBox* GetLowSpin() const { return m_pLow; }
    QSpinBox* GetHighSpin() const { return m_pHigh; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QLineEdit* GetNameField() const { return m_pName; }
    // Windows-1252 bytes; the clock's name until OK is accepted.
    const std::string& GetName() const { return m_strName; }

    void accept() override;

private:
    QSpinBox* MakeSpin(int id, int value, const QRect& geometry);

    CIoDevice* m_pClock;
    QSpinBox* m_pLow;
    QSpinBox* m_pHigh;
    QLineEdit* m_pName;
    std::string m_strName;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
