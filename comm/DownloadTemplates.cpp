/*
 * Finds download templates through one process-wide lookup, which gives null while none is
 * installed, and restarts the quote templates after a login.
 */
#include "comm/DownloadTemplates.h"

namespace {
constexpr DWORD kQuotesServerType = 258;
}

DownloadTemplateLookup& DownloadTemplateLookupSlot() {
    static DownloadTemplateLookup lookup;
    return lookup;
}

IDownloadTemplate* GetDownloadTemplate(int serverClass, int slot, int idleMs) {
    const DownloadTemplateLookup& lookup = DownloadTemplateLookupSlot();
    return lookup ? lookup(serverClass, slot, idleMs) : nullptr;
}

void RestartQuoteTemplates(DWORD serverType) {
    if (serverType != kQuotesServerType) return;
    // Asking for a slot may create its template; a null answer skips the slot.
    for (int slot = 1; slot <= 6; ++slot)
        if (IDownloadTemplate* downloadTemplate = GetDownloadTemplate(1, slot)) downloadTemplate->StartSend(1);
}
