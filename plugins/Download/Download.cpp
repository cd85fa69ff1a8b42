// The download plug-in as this program carries it: the four exports with their argument
// shapes. Operations are accepted and nothing is fetched.
#include "app/ui/PluginRecords.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT int NuvStart() { return 0; }
PLUGIN_EXPORT int NuvEnd() { return 0; }
PLUGIN_EXPORT int OperatorA(DownloadOperation* operation) { return operation ? 1 : 0; }
PLUGIN_EXPORT int NuvSetOption(int, intptr_t) { return 0; }
