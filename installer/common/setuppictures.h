#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of installer and uninstaller, drawn here rather than shipped as files: the
// dialogs' side picture (a chip on a circuit board), the mark of a step that has begun,
// and the programs' icon.
QPixmap SetupSidePicture();
QPixmap StepMark();
QIcon SetupIcon();
