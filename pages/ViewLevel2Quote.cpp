/*
 * Makes F5 post command 30012 to the page itself, to run after the key is handled; other keys go
 * to CViewQuote.
 */
#include "pages/ViewLevel2Quote.h"

#include "bars/tabs/NuvCoolTab.h"

#include "platform/ui/Messages.h"

IMPLEMENT_DYNCREATE(CViewLevel2Quote, CViewQuote)

namespace {
constexpr UINT kTechAnalysisCommand = 30012;
}  // namespace

int CViewLevel2Quote::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_F5) {
        PostMessage(WM_COMMAND, kTechAnalysisCommand, 0);
        return 0;
    }
    return CViewQuote::HandleKeyDown(key, repeat, flags);
}
