/*
 * Connects the block operations to the windows: the notifier messages the frame behind the current
 * data sink, and the selection source copies the active page's stocks into the caller's list.
 */
#include "frames/BlockHooks.h"

#include "app/BlockFileNames.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/GuiTask.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr WPARAM kBlockDataChanged = 45;

void SendBlockChangeToFrame() {
    CFrameDataSinkBase* sink = GetFrameDataSink();
    auto* frame = dynamic_cast<CWnd*>(sink);
    // A sink that is no window, or whose window is gone, gets nothing; SendMessage returns only
    // once the frame has handled the change.
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(g_uMsgCompileData, kBlockDataChanged, 0);
}

}  // namespace

int SelectedPageStocks(std::vector<StockInfo*>& stocks) {
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) return -1;
    // Appends without clearing, so the number returned includes entries already in the list.
    for (StockInfo* stock : page->GetSelectedStocks()) stocks.push_back(stock);
    return static_cast<int>(stocks.size());
}

void InstallBlockHooks() {
    // Workers change blocks too; windows are only touched on the GUI thread.
    SetBlockChangeNotifier([] { guitask::RunOnGuiAndWait(SendBlockChangeToFrame); });
    SetPageSelectionSource(SelectedPageStocks);
}
