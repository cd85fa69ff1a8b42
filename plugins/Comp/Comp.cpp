// Stand-in for the formula plug-in: the exports the program looks up, with
// their argument shapes. It opens no window and finds no formula; requests
// are checked for their shape and answered with "nothing opened".
#include "app/ui/PluginRecords.h"
#include "platform/HandleRegistry.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT void NuvCloseCompile(int) {}

PLUGIN_EXPORT void* NuvOpenExpress(int, ExpressParam* param) {
    if (!param || param->size != sizeof(ExpressParam)) return nullptr;
    auto* request = handles::ResolveAs<ExpressRequest>(param->request);
    if (!request) return nullptr;
    request->output = 0;  // look-ups find nothing
    return nullptr;
}

PLUGIN_EXPORT int NuvOpenCompile(PluginWindow, int, int) { return 0; }
PLUGIN_EXPORT int NuvOnMessage(intptr_t, int, void*) { return 0; }
PLUGIN_EXPORT void NuvSetControlColor(int, void*) {}
PLUGIN_EXPORT int NuvShowExpression(void*) { return 0; }
PLUGIN_EXPORT void* NuvFindExpression(const void*) { return nullptr; }
