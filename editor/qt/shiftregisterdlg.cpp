/*
 * Hands the shift register's title, positions and file filter to the shared editor base, which
 * does the rest.
 */
#include "editor/qt/shiftregisterdlg.h"

CShiftRegisterDlg::CShiftRegisterDlg(CSequentialDevice* shiftRegister, QWidget* parent)
    : CSequentialEditorDlg(
          shiftRegister,
          {QStringLiteral("Schieberegister"), QSize(169, 101), QPoint(40, 40), 84, 114,
           QRect(3, 12, 105, 69), "Schieberegisterdaten (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"},
          parent) {}
