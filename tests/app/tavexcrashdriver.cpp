// tavex as it starts from the command line, with one edit made as the user makes it, then
// running until it is killed: the crash that the recovery test needs.
#include <QApplication>

#include "app/qt/germantexts.h"
#include "app/qt/tavexapp.h"
#include "editor/qt/mainframe.h"
#include "model/commandids.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavex"));
    UseGermanTexts(application);
    CTavexApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 1;
    app.Frame()->Route(ID_SELECT_ALL);
    app.Frame()->Route(ID_DELETE_SELECTION);
    return application.exec();
}
