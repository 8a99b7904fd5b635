/*
 * Hands the RAM's title, positions and file filter to the shared editor base, which does the rest.
 */
#include "editor/qt/ramdlg.h"

CRamDlg::CRamDlg(CSequentialDevice* ram, QWidget* parent)
    : CSequentialEditorDlg(
          ram,
          {QStringLiteral("RAM"), QSize(238, 189), QPoint(30, 40), 171, 186, QRect(3, 12, 177, 153),
           "RAM Daten (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"},
          parent) {}
