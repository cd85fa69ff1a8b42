// The formula plug-in: the exports the program looks up, with their
// argument shapes. Of its work the keyboard wizard is built here (opening,
// the market kinds and the page hot keys it lists); the formula windows are
// not, and their requests are answered with "nothing opened".
#include "app/ui/PluginRecords.h"
#include "platform/CString.h"
#include "platform/HandleRegistry.h"
#include "plugins/Comp/KeyboardWizard.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A page hot key: the value names the record, the request's input the
// add (0) or remove (1) flag.
bool TakePageHotKey(int value, const ExpressRequest& request) {
    const auto* record = handles::ResolveAs<PageHotKeyRecord>(static_cast<uint32_t>(value));
    const auto* flag = handles::ResolveAs<int32_t>(request.input);
    if (!record || !flag) return false;
    const auto* key = handles::ResolveAs<CString>(record->hotKey);
    const auto* name = handles::ResolveAs<CString>(record->name);
    if (!key || !name) return false;
    CKeyboardWizardWnd::Lists().SetPageHotKey(key->GetString(), name->GetString(), *flag == 1);
    return true;
}

void* OpenWizard(const ExpressRequest& request) {
    const auto* text = handles::ResolveAs<CString>(request.input);
    const auto* where = handles::ResolveAs<WizardWindowRecord>(request.output);
    if (!text || !where) return nullptr;
    return CKeyboardWizardWnd::Instance()->Open(*where, text->GetString());
}

}  // namespace

PLUGIN_EXPORT void NuvCloseCompile(int) {}

PLUGIN_EXPORT void* NuvOpenExpress(int value, ExpressParam* param) {
    if (!param || param->size != sizeof(ExpressParam)) return nullptr;
    auto* request = handles::ResolveAs<ExpressRequest>(param->request);
    if (!request) return nullptr;
    switch (request->TestCommand(0xFFFF)) {
    case kWizardOpen:
        return OpenWizard(*request);
    case kWizardEntries:
        if (const auto* block = handles::ResolveAs<WizardEntryBlock>(request->output))
            CKeyboardWizardWnd::Lists().TakeEntries(*block);
        return nullptr;
    case 0:
        if (TakePageHotKey(value, *request)) return nullptr;
        break;
    default:
        break;
    }
    request->output = 0;  // look-ups find nothing
    return nullptr;
}

PLUGIN_EXPORT int NuvOpenCompile(PluginWindow, int, int) { return 0; }
PLUGIN_EXPORT int NuvOnMessage(intptr_t, int, void*) { return 0; }
PLUGIN_EXPORT void NuvSetControlColor(int, void*) {}
PLUGIN_EXPORT int NuvShowExpression(void*) { return 0; }
PLUGIN_EXPORT void* NuvFindExpression(const void*) { return nullptr; }
