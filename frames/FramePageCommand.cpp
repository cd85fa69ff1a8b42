// The frame operation that carries a command with a stock into the active
// page: the keyboard, the layouts and the page openers hand their command
// here instead of knowing which page of the frame takes it.
#include <cstring>

#include "app/FavoriteStore.h"
#include "app/PendingKeyInput.h"
#include "app/RunLog.h"
#include "app/StockParam.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataAccess.h"
#include "frames/MultiChartCommand.h"
#include "frames/VqChildFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewMulti.h"
#include "platform/ui/Frame.h"

namespace {

constexpr int kHtmlPage = 30121;
constexpr int kMultiStockGrid = 29856;
constexpr int kMultiPeriodGrid = 29857;
constexpr int kFirstFrameCommand = 26201;
constexpr int kLastFrameCommand = 28401;
constexpr int kStarField = 30024;
constexpr int kTechAnalysis = 30012;
constexpr int kIntraday = 30013;
constexpr WPARAM kShowPanelList = 4105;

// The stock of the pending key input (the record is cleared), else the
// first of the market indexes the program knows.
const StockInfo* StockForCommand(PendingKeyInput* input) {
    if (input) {
        const StockCode code = input->m_code;
        input->Clear();
        if (const StockInfo* found = FindStockOrCurrent(&code, true)) return found;
    }
    for (const char* text : {"000001", "0001", "1A0001"})
        if (const StockInfo* found = FindStockEx(text, 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, false)) return found;
    return nullptr;
}

}  // namespace

LRESULT CVqChildFrame::ShowChartTemplate(const char* key) {
    CViewCutPage* page = GetActiveCutPage();
    if (!page || !key) return 0;
    std::vector<NamedStringList> groups;
    if (ReadFavoriteGroups(key, groups) <= 0) {
        AppendRunLog((CString("指标模板没有指标: ") + key).GetString());
        return 1;
    }
    std::vector<TabFormulaItem> panels;
    for (const NamedStringList& group : groups) panels.push_back({group.name, group.items});
    page->SendMessage(g_uMsgCompileDragData, kShowPanelList, reinterpret_cast<LPARAM>(&panels));
    return 1;
}

int CVqChildFrame::OpenCommandInPage(int* command, const CStockParam* stock, LPARAM extra, PendingKeyInput* input) {
    if (!command) return 0;
    if (*command == 0) {
        CFrameWnd* opened = OpenOrActivatePage(kHtmlPage);
        return opened && opened->GetActiveView() ? 1 : 0;
    }
    CViewCutPage* page = GetActiveCutPage();
    if (!page) return 0;
    const CStockParam current = page->GetPageRequest();
    if (*command == kMultiStockGrid || *command == kMultiPeriodGrid) {
        // The grid the command names: a multi-period command builds the
        // 2 x 4 grid, not the multi-stock one.
        const auto* paneClass = reinterpret_cast<const CRuntimeClass*>(extra);
        return page->SplitPage(paneClass, *command, stock ? stock : &current, 0);
    }
    if (*command >= kFirstFrameCommand && *command <= kLastFrameCommand)
        return static_cast<int>(SendMessage(WM_COMMAND, static_cast<WPARAM>(*command), 0));
    CStockParam shown = current;
    if (const StockInfo* found = StockForCommand(input)) shown.m_code = found->m_code;
    page->SetPageRequest(shown);
    page->SendMessage(WM_COMMAND, static_cast<WPARAM>(*command), 0);
    // A chart switch is done with the command: the caller sees 0, and the
    // page stops turning the pages of a list.
    if (*command == kStarField || *command == kTechAnalysis || *command == kIntraday) {
        *command = 0;
        page->SetAutoPageTurn(0);
    }
    return 1;
}

CViewCutPage* OpenMultiChart(UINT id, CViewCutPage* page) {
    if (!page) return nullptr;
    CStockParam description = page->GetPageRequest();
    if (const StockInfo* stock = page->GetCurrentStock()) description.m_code = stock->m_code;
    const std::vector<StockInfo*> stocks = page->GetSteppingList();
    // The live multi-chart page is divided again; a new one only without.
    auto* frame = dynamic_cast<CFrameWnd*>(PageFrames().FindTemplateFrame(kMultiStockGrid));
    if (frame) PageFrames().ShowFrame(frame);
    else frame = OpenOrActivatePage(kMultiStockGrid);
    // The outer page, also when a pane of it is the frame's active view.
    auto* view = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
    auto* multi = view ? dynamic_cast<CViewMulti*>(view->GetTopLevelPage()) : nullptr;
    if (!multi) return nullptr;
    multi->GiveStockList(stocks);
    multi->SplitPage(RUNTIME_CLASS(CViewMulti), static_cast<int>(id), &description, 0);
    frame->ActivateFrame();
    // The keys reach the new panes (the focused pane of an earlier layout is gone).
    multi->SetFocus();
    return multi;
}
