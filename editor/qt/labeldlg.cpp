/*
 * Configures the shared text-field dialog with a title, a field size and the starting text.
 */
#include "editor/qt/labeldlg.h"

CLabelDlg::CLabelDlg(const std::string& text, QWidget* parent)
    : CTextFieldDlg(QStringLiteral("Beschriftung"), QSize(181, 20), 0, text, parent) {}
