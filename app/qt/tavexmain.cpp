#include "app/qt/tavexmain.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/qt/germantexts.h"
#include "app/qt/tavexapp.h"

namespace {

const char kUsage[] = "Aufruf: tavex [DATEI]\n";

// The options a shell or an automation client hands the program besides a file to open.
bool IsKnownOption(const QString& argument) {
    const QString flag = argument.toLower();
    return flag == "-embedding" || flag == "/embedding" || flag == "-automation" ||
           flag == "/automation";
}

}  // namespace

int TavexMain(int argc, char** argv, const std::function<void(CTavexApp&)>& started) {
    // The help needs no display, so it is answered before the toolkit starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(
                "Öffnet den Editor und Simulator für Digitalschaltungen, auf Wunsch mit der\n"
                "Schaltung DATEI (.tvx oder .ic).\n",
                stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 4;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavex"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // The toolkit has taken its own options; what remains must be ours.
    for (const QString& argument : arguments) {
        if (argument.startsWith('-') && !IsKnownOption(argument)) {
            std::fprintf(stderr, "tavex: Unbekannte Option %s.\n%s",
                         argument.toLocal8Bit().constData(), kUsage);
            return 64;
        }
    }
    UseGermanTexts(application);
    CTavexApp app;
    if (!app.InitInstance(arguments))
        return 0;
    if (started)
        started(app);
    return application.exec();
}
