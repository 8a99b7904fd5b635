#pragma once

#include "editor/qt/textfielddlg.h"

constexpr int IDD_PIN_NAME = 142;
// Pin names show inside the pin's small body.
constexpr int PIN_NAME_MAX_LENGTH = 3;

// The name of an input or output pin.
class CPinNameDlg : public CTextFieldDlg {
    Q_OBJECT
public:
    explicit CPinNameDlg(const std::string& name, QWidget* parent = nullptr);
};
