// Renders an SVG picture to a PNG of the given size at build time, so that the pictures and
// icons that need pixels are made from the same drawings as the scalable ones.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: quarn_svgtopng input.svg output.png [width height]\n";

// Status 64 marks a wrong call; 1 is used for a picture that cannot be read, sized or written.
int UsageError(const char* message) {
    std::fprintf(stderr, "quarn_svgtopng: %s\n%s", message, kUsage);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        std::fputs("Renders the SVG picture to a PNG of its own or the given size.\n", stdout);
        return 0;
    }
    // Any argument with a leading dash is refused, file names and numbers included, so a width of
    // -5 ends here and not at the size check.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "quarn_svgtopng: unknown option %s\n%s", argv[i], kUsage);
            return 64;
        }
    }
    // The program name counts too: 3 means input and output, 5 adds width and height.
    if (argc != 3 && argc != 5) {
        return UsageError("wrong number of arguments");
    }
    // Stays true when no size is given. A given one must parse completely and be above zero, so 0
    // and 12px are both rejected.
    bool sized = true;
    QSize size;
    if (argc == 5) {
        bool width = false;
        bool height = false;
        size = QSize(QString::fromLocal8Bit(argv[3]).toInt(&width),
                     QString::fromLocal8Bit(argv[4]).toInt(&height));
        sized = width && height && !size.isEmpty();
    }
    if (!sized) {
        return UsageError("width and height must be positive numbers");
    }
    // Made after the argument checks, so help and usage errors need no GUI application. Qt removes
    // its own options from argc and argv, but with dashed arguments already refused the positions
    // used below stay valid.
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    if (argc == 3) {
        size = renderer.defaultSize();
    }
    // A given size was checked above, so this catches a drawing that has no usable size of its
    // own.
    if (size.isEmpty()) {
        std::fprintf(stderr, "%s: no size for %s\n", argv[0], argv[1]);
        return 1;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    // The painter has to let go of the image before it is saved.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
