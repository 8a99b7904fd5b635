/*
 * Hands the text field dialog a pin's title and length limit.
 */
#include "editor/qt/pinnamedlg.h"

CPinNameDlg::CPinNameDlg(const std::string& name, QWidget* parent)
    : CTextFieldDlg(QStringLiteral("Name des Pins"), QSize(182, 20), PIN_NAME_MAX_LENGTH, name,
                    parent) {}
