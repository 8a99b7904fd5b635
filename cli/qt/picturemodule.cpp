// The toolkit's drawing for tavsim: a module of its own, loaded only when tavsim draws a
// picture (see cli/picturerenderer.h).
#include <QGuiApplication>
#include <QtGlobal>
#include <type_traits>

#include "cli/picturerenderer.h"
#include "editor/qt/picturerender.h"

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A headless picture needs no runtime folder of a desktop session; the toolkit's note that
// none is set would be the only line on standard error of a command that went well.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool QuarnRenderPicture(const CRect* area,
                                                                          const DrawFunction* draw,
                                                                          bool png,
                                                                          std::string* bytes) {
    // Drawing text needs the toolkit's fonts, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static const bool quiet = [] {
        g_previousHandler = qInstallMessageHandler(QuietHandler);
        return true;
    }();
    static_cast<void>(quiet);
    static int argc = 1;
    static char name[] = "tavsim";
    static char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    const QByteArray file = RenderToFile(*area, *draw, png);
    bytes->assign(file.constData(), static_cast<std::size_t>(file.size()));
    return !file.isEmpty();
}

static_assert(std::is_same_v<decltype(&QuarnRenderPicture), RenderPictureEntry>);
