// The resource plug-in as this program carries it: NuvLoad (program folder with trailing
// separator, 0) and NuvGetFile. The program's resources are built in, so
// there is nothing to unpack.
#include <cstring>

#include "app/ui/PluginRecords.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT intptr_t NuvLoad(intptr_t programFolder, intptr_t) { return programFolder ? 1 : 0; }

PLUGIN_EXPORT int NuvGetFile(const char*, char* out, int size) {
    if (out && size > 0) out[0] = '\0';
    return 0;
}
