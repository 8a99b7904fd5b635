/*
 * Hands the process arguments to CSetupApp::Main, whose result becomes the exit code.
 */
#include "installer/setupapp.h"

int main(int argc, char** argv) {
    return CSetupApp::Main(argc, argv);
}
