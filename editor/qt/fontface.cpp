#include "editor/qt/fontface.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "editor/qt/codepage.h"

namespace {

// The faces the drawing code names, and the metric-compatible faces that stand for them.
struct FaceAlias {
    const char* face;
    const char* twin;
};
constexpr FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
};

QString ResolveFamily(const std::string& face) {
    for (const FaceAlias& alias : kFaceAliases) {
        if (face == alias.face && QFontDatabase::hasFamily(QString::fromLatin1(alias.twin))) {
            return QString::fromLatin1(alias.twin);
        }
    }
    return FromAnsi(face);
}

QFont MakeQFont(const CFont& font) {
    QFont qfont(ResolveFamily(font.face));
    // A point at 96 dots per inch, as the drawing code's sizes were made for.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * 96.0 / 72.0))));
    qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    // Glyphs in whole pixels of the text colour, like every other shape of the pictures.
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

}  // namespace

const CFontFace& CFontFace::For(const CFont& font) {
    // Escapement only turns the painter, so it plays no part in the face.
    using Key = std::tuple<std::string, int, bool>;
    static std::mutex mutex;
    static std::map<Key, std::unique_ptr<CFontFace>> faces;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<CFontFace>& face = faces[Key{font.face, font.pointSize, font.bold}];
    if (!face) {
        face = std::make_unique<CFontFace>(MakeQFont(font));
    }
    return *face;
}
