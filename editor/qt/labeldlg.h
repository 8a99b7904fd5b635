#pragma once

#include "editor/qt/textfielddlg.h"

constexpr int IDD_LABEL = 146;

// The text of a label, and the name an IC shows on its body.
class CLabelDlg : public CTextFieldDlg {
    Q_OBJECT
public:
    explicit CLabelDlg(const std::string& text, QWidget* parent = nullptr);
};
