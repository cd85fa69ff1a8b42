/*
 * Asks the environment for the stock's blocks and shows them joined in one message box, doing
 * nothing without a stock or an environment.
 */
#include "frames/standin/BlockIncludeStandIn.h"

#include <vector>

#include "app/Environment.h"
#include "data/StockInfo.h"
#include "platform/CString.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace standin {

void ShowBlockInclude(CWnd* owner, const StockInfo* stock) {
    CEnvironment* env = GetEnvironment();
    if (!stock || !env) return;
    std::vector<CString> blocks;
    env->GetBlocksOfStock(stock, blocks);
    CString name = stock->GetName();
    name.Trim();
    CString text;
    if (blocks.empty()) {
        text.Format("“%s”不属于任何板块。", name.GetString());
    } else {
        text.Format("“%s”所属板块：", name.GetString());
        // The separator goes before every name but the first, so blocks A and B read "A、B".
        for (size_t i = 0; i < blocks.size(); ++i) text += (i == 0 ? "" : "、") + blocks[i];
    }
    // A null owner falls back to the main window, and to no owner when that is null too.
    if (!owner) owner = AfxGetMainWnd();
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "所属板块", MB_OK | MB_ICONINFORMATION);
}

}  // namespace standin
