#include "app/qt/tavexmain.h"

#include <QApplication>

#include "app/qt/germantexts.h"
#include "app/qt/tavexapp.h"

int TavexMain(int argc, char** argv, const std::function<void(CTavexApp&)>& started) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavex"));
    UseGermanTexts(application);
    CTavexApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 0;
    if (started)
        started(app);
    return application.exec();
}
