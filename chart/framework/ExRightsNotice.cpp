/*
 * Sends the notice synchronously and remembers its lParam for just that time, so the receiving
 * code can ask whether the message in hand is this notice.
 */
#include "chart/framework/ExRightsNotice.h"

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"

namespace {

// The lParam of the notice being sent (GUI thread only), or null.
const void* g_sending = nullptr;

}  // namespace

LRESULT SendExRightsNotice(const void* what) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!what || !frame || !::IsWindow(frame->GetSafeHwnd())) return 0;
    // Kept and put back so that a notice sent while another is being handled leaves the outer one
    // recognisable again.
    const void* outer = g_sending;
    g_sending = what;
    const LRESULT result = frame->SendMessage(g_uMsgCompileUpdateData, g_uMsgCompileUpdateData,
                                              reinterpret_cast<LPARAM>(what));
    g_sending = outer;
    return result;
}

bool IsExRightsNotice(LPARAM lParam) { return g_sending && reinterpret_cast<const void*>(lParam) == g_sending; }
