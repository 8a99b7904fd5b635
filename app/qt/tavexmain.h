#pragma once

#include <functional>

class CTavexApp;

// The whole run of tavex: the application with German texts, the start-up, the event loop.
// `started` runs once the editor is up, before the loop (a test's tavex makes its edit there).
int TavexMain(int argc, char** argv, const std::function<void(CTavexApp&)>& started = {});
