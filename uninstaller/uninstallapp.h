#pragma once

class CSettingsStore;
class CSetupPrompter;

// The uninstaller program: the dialog, or unattended the same removal without windows.
class CUninstallApp {
public:
    static int RunInteractive(CSettingsStore& store, CSetupPrompter& prompter);
    static int RunUnattended(CSettingsStore& store, CSetupPrompter& prompter);

    // Parses the command line and runs the matching mode; 0 or -1.
    static int Main(int argc, char** argv);
};
