/*
 * Builds the name dialog by passing fixed values to its base.
 */
#include "editor/qt/namedlg.h"

CNameDlg::CNameDlg(const std::string& name, QWidget* parent)
    : CTextFieldDlg(QStringLiteral("Name"), QSize(181, 20), 0, name, parent) {}
