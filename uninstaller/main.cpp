/*
 * Hands the command line to CUninstallApp::Main and returns its exit code.
 */
#include "uninstaller/uninstallapp.h"

int main(int argc, char** argv) {
    return CUninstallApp::Main(argc, argv);
}
