#pragma once

#include "editor/qt/sequentialeditordlg.h"

constexpr int IDD_RAM = 161;

// The editor of a RAM's 64 cells.
class CRamDlg : public CSequentialEditorDlg {
    Q_OBJECT
public:
    explicit CRamDlg(CSequentialDevice* ram, QWidget* parent = nullptr);
};
