#pragma once

#include <QApplication>

// Qt tests share one application object per test program; whichever test needs it first
// creates it, and it lives until the program ends.
inline void EnsureQtApp() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "quarn-test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}
