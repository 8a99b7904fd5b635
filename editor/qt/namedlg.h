#pragma once

#include "editor/qt/textfielddlg.h"

// The name of a switch, LED, number or seven-segment display, stored in the circuit file.
class CNameDlg : public CTextFieldDlg {
    Q_OBJECT
public:
    explicit CNameDlg(const std::string& name, QWidget* parent = nullptr);
};
