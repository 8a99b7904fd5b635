// The toolkit's drawing for tavsim: a module of its own, loaded only when tavsim draws a
// picture (see cli/picturerenderer.h).
#include <QGuiApplication>
#include <type_traits>

#include "cli/picturerenderer.h"
#include "editor/qt/picturerender.h"

extern "C" __attribute__((visibility("default"))) bool QuarnRenderPicture(const CRect* area,
                                                                          const DrawFunction* draw,
                                                                          bool png,
                                                                          std::string* bytes) {
    // Drawing text needs the toolkit's fonts, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "tavsim";
    static char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    const QByteArray file = RenderToFile(*area, *draw, png);
    bytes->assign(file.constData(), static_cast<std::size_t>(file.size()));
    return !file.isEmpty();
}

static_assert(std::is_same_v<decltype(&QuarnRenderPicture), RenderPictureEntry>);
