#pragma once

#include "editor/qt/sequentialeditordlg.h"

constexpr int IDD_SHIFT_REGISTER = 160;

// The editor of a shift register's 8 cells.
class CShiftRegisterDlg : public CSequentialEditorDlg {
    Q_OBJECT
public:
    explicit CShiftRegisterDlg(CSequentialDevice* shiftRegister, QWidget* parent = nullptr);
};
