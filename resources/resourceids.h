#pragma once

#include <string>

// The program's pictures by resource id, and where each lives among the compiled-in
// resources (paths for QIcon, QPixmap or QSvgRenderer; ":/" is the resource root).
// Toolkit-free, so that any part of the program can name a picture.

// Icons, in the order the file associations refer to them (application, document, IC file).
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_TAVEXTYPE = 129;
constexpr int IDR_ICTYPE = 130;

// Toolbar resources; each button's image is found by its command id.
constexpr int IDR_STANDARD_BAR = 128;
constexpr int IDR_COMPONENT_BAR = 135;
constexpr int IDR_COMPLEX_BAR = 151;
constexpr int IDR_LIBRARY_BAR = 152;

// Bitmaps.
constexpr int IDB_SPLASH = 147;
constexpr int IDB_ABOUT = 156;

// Button image size of a toolbar: 16 x 15, and 25 x 15 on the complex-components and the
// library bar (their captions need the room).
struct CToolbarImageSize {
    int width;
    int height;
};
constexpr CToolbarImageSize ToolbarImageSize(int toolbarId) {
    return toolbarId == IDR_COMPLEX_BAR || toolbarId == IDR_LIBRARY_BAR ? CToolbarImageSize{25, 15}
                                                                        : CToolbarImageSize{16, 15};
}

// The button image of a toolbar command (e.g. ID_INSERT_AND), drawn on the button size's grid.
inline std::string ToolbarImagePath(unsigned commandId) {
    return ":/toolbar/" + std::to_string(commandId) + ".svg";
}

// A cursor: its 32 x 32 picture and the hot spot in that picture.
struct CCursorResource {
    int id;
    const char* path;
    int hotX;
    int hotY;
};
inline constexpr CCursorResource CURSOR_RESOURCES[] = {
    {139, ":/cursors/139.svg", 15, 15},  // the wire tool over a port
    {140, ":/cursors/140.svg", 15, 15},  // the wire tool over a wire
    {149, ":/cursors/149.svg", 15, 18},  // while the work area is dragged
    {150, ":/cursors/150.svg", 16, 17},  // the pan tool is chosen
};
// Null when the id names no cursor of the program.
constexpr const CCursorResource* FindCursorResource(int id) {
    for (const CCursorResource& cursor : CURSOR_RESOURCES) {
        if (cursor.id == id) {
            return &cursor;
        }
    }
    return nullptr;
}

// The scalable drawing of a bitmap (IDB_) or icon (IDR_MAINFRAME, IDR_TAVEXTYPE, IDR_ICTYPE);
// empty for other ids.
inline std::string PictureSvgPath(int id) {
    switch (id) {
        case IDB_SPLASH:
            return ":/pictures/splash.svg";
        case IDB_ABOUT:
            return ":/pictures/about.svg";
        case IDR_MAINFRAME:
            return ":/icons/quarn.svg";
        case IDR_TAVEXTYPE:
            return ":/icons/document.svg";
        case IDR_ICTYPE:
            return ":/icons/ic.svg";
        default:
            return {};
    }
}

// The same pictures rendered to pixels at build time: the bitmaps at their own size
// (":/pictures/splash.png", ":/pictures/about.png"), the icons at 16, 32, 48 and 256
// pixels (":/icons/quarn-48.png"). Empty when there is no such rendering.
inline constexpr int ICON_PIXEL_SIZES[] = {16, 32, 48, 256};
inline std::string PicturePngPath(int id, int size = 0) {
    std::string svg = PictureSvgPath(id);
    if (svg.empty()) {
        return {};
    }
    std::string stem = svg.substr(0, svg.size() - 4);
    if (id == IDB_SPLASH || id == IDB_ABOUT) {
        return size == 0 ? stem + ".png" : std::string();
    }
    for (int pixels : ICON_PIXEL_SIZES) {
        if (pixels == size) {
            return stem + "-" + std::to_string(size) + ".png";
        }
    }
    return {};
}
