#pragma once

#include <QDialog>
#include <string>

#include "editor/viewwindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Control ids of the part dialog.
constexpr int IDC_PART_NAME = 1010;
constexpr int IDC_PART_WIDTH = 1020;
constexpr int IDC_PART_FORMAT = 1021;

// The dialog of a part with a width: the name (pins, switches, LEDs, displays; a pin's at
// most three characters), the width in bits and a number display's format. The settings are
// taken only when OK is accepted.
class CPartDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPartDlg(const CPartSettings& settings, QWidget* parent = nullptr);

    const CPartSettings& GetSettings() const { return m_settings; }
    QLineEdit* GetNameField() const { return m_pName; }
    QSpinBox* GetWidthSpin() const { return m_pWidth; }
    QComboBox* GetFormatBox() const { return m_pFormat; }

    void accept() override;

private:
    CPartSettings m_settings;
    int m_nMaxLength;
    QLineEdit* m_pName = nullptr;
    QSpinBox* m_pWidth;
    QComboBox* m_pFormat = nullptr;
};

// The value a switch row takes while simulating: decimal, "0x.." or "0b..".
class CBusValueDlg : public QDialog {
    Q_OBJECT
public:
    CBusValueDlg(int width, const std::string& text, QWidget* parent = nullptr);

    QLineEdit* GetField() const { return m_pField; }
    // Windows-1252 bytes; the text given at construction until OK is accepted.
    const std::string& GetText() const { return m_strText; }
    void accept() override;

private:
    int m_nWidth;
    std::string m_strText;
    QLineEdit* m_pField;
};
