#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The program's pictures as Qt objects, found by the ids of resourceids.h.

// A toolbar command's button image; a null icon when the command has none.
QIcon LoadToolbarIcon(unsigned commandId);

// One of the program's cursors, sharp at the given device pixel ratio; the arrow for an
// id that names no cursor of the program.
QCursor LoadProgramCursor(int cursorId, qreal devicePixelRatio = 1.0);

// A bitmap (IDB_SPLASH, IDB_ABOUT) at its own size in device-independent pixels, drawn at
// the given device pixel ratio; a null pixmap for an unknown id.
QPixmap LoadPicture(int bitmapId, qreal devicePixelRatio = 1.0);

// An icon (IDR_MAINFRAME, IDR_TAVEXTYPE, IDR_ICTYPE) with its pixel renderings and the
// scalable drawing for every other size.
QIcon LoadProgramIcon(int iconId);
