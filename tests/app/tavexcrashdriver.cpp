// tavex as it starts from the command line, with one edit made as the user makes it, then
// running until it is killed: the crash that the recovery test needs.
#include "app/qt/tavexapp.h"
#include "app/qt/tavexmain.h"
#include "editor/qt/mainframe.h"
#include "model/commandids.h"

int main(int argc, char** argv) {
    return TavexMain(argc, argv, [](CTavexApp& app) {
        app.Frame()->Route(ID_SELECT_ALL);
        app.Frame()->Route(ID_DELETE_SELECTION);
    });
}
