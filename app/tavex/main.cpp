#include <QApplication>

#include "app/qt/germantexts.h"
#include "app/qt/tavexapp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavex"));
    UseGermanTexts(application);
    CTavexApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return 0;
    return application.exec();
}
