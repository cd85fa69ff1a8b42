// The trading-window plug-in as this program carries it: CreateJyWindow with its argument
// shape (parent window, 0). No trading program is attached, so no window is
// made and the caller sees nothing opened.
#include "app/ui/PluginRecords.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT intptr_t CreateJyWindow(intptr_t, intptr_t) { return 0; }
