/*
 * Runs the editor and exits with TavexMain's status.
 */
#include "app/qt/tavexmain.h"

int main(int argc, char** argv) {
    // `started` stays empty, so TavexMain skips it.
    return TavexMain(argc, argv);
}
