// The page services the chart objects and the frame use: the chart host's
// command operation, K-line pan mode and the routing of dragged records
// (WM_USER + 101), and the page title.
#include "app/Environment.h"
#include "app/InfoRequests.h"
#include "app/PeriodTable.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "chart/drawing/DlgDrawLineList.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/FigureMenus.h"
#include "app/PriceClickRecord.h"
#include "chart/regions/CutTechAnalysis.h"
#include "controls/AgainMessageBox.h"
#include "dialogs/DlgDataMaintain.h"
#include "dialogs/tools/IntervalStatisticsOpener.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/pages/HistoryDayRequest.h"
#include "chart/framework/NotifyMainFrame.h"
#include "bars/TradingBarAccess.h"
#include "chart/framework/PageHostFrame.h"
#include "app/RunLog.h"
#include "dialogs/data/DlgExRightsEditor.h"
#include "controls/PageExport.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "platform/FileSystem.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowFromPoint.h"

namespace {

constexpr WPARAM kObjectRecord = 0x4000000;
constexpr WPARAM kPanMode = 0x8000;
constexpr DWORD kPanState = 0x8000;
constexpr int kPanEntered = 5, kPanLeft = 6;
constexpr UINT kPanNoticeType = MB_AGAIN_NOTIFY | MB_ICONEXCLAMATION | MB_OK;
constexpr UINT kShowTip = 30010;
constexpr UINT kHistoryDay = 40003;
constexpr UINT kIntervalStatistics = 28716;
constexpr UINT kShownIntervalStatistics = 30065;
constexpr UINT kExRightsData = 30019;
constexpr UINT kDrawnLineList = 30103;
constexpr UINT kEditData = 28729;
constexpr UINT kIndicatorBar = 28741;
constexpr int kToggleRightBar = 128;
// Option mask bits: the right-hand information bar shown, and, set together
// with it, the detail page may be shown.
constexpr DWORD kOptionRightBarShown = 0x80;
constexpr DWORD kOptionDetailPageAllowed = 0x20000000;
constexpr int kShownTipMilliseconds = 1000;

// The page that took the last dragged record, kept as a window handle so
// that a destroyed page is never reached.
HWND g_lastDragPage = nullptr;

// Records of these kinds belong to the page they are sent to.
bool NamesItsPage(const int32_t* record) { return record[0] >= 11 && record[0] <= 13; }

// The current page of the page frame that holds the window under the cursor.
CViewCutPage* PageUnderCursor() {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    for (CWnd* w = CWnd::FromHandle(::WindowFromPoint(cursor)); w && w->GetSafeHwnd(); w = w->GetParent()) {
        if (auto* frame = dynamic_cast<CPageHostFrame*>(w))
            return dynamic_cast<CViewCutPage*>(frame->GetActiveCutPage());
    }
    return nullptr;
}

}  // namespace

int CViewCutPage::OnPageCommand(UINT code, void* parameter) {
    static const UINT openDetailReport = RegisterWindowMessage("NUV_OPEN_DETAIL_REPORT");
    if (code == openDetailReport) return parameter ? 1 : 0;
    switch (code) {
    case kShowTip: ShowTip(static_cast<const TipWindowInfo*>(parameter)); return 0;
    case kIndicatorBar:
        if (reinterpret_cast<intptr_t>(parameter) == kToggleRightBar) ToggleRightBar();
        return 2;
    case kHistoryDay:
        if (parameter && *static_cast<const int32_t*>(parameter) == static_cast<int32_t>(kHistoryDay))
            return OpenHistoryDay(static_cast<const HistoryDayRequest*>(parameter));
        return 0;
    case kExRightsData: OpenExRightsEditor(0, GetCurrentStock()); return 0;
    case kIntervalStatistics:
    case kShownIntervalStatistics: {
        // From a chart region (its own menu) or from the frame (the current one).
        CVqBase* region = parameter ? static_cast<CVqBase*>(parameter) : GetCurrentCut();
        if (!region && IsSingleCut()) region = GetActiveCut();
        return OpenIntervalStatistics(region, code, this);
    }
    case kDrawnLineList: {
        // The figure that carries the drawings asks for its list.
        CDlgDrawLineList dialog(static_cast<CVqMinuteFigure*>(parameter), this, this);
        if (auto& answer = DrawLineListAnswer::Slot()) answer(dialog);
        else dialog.DoModal();
        return 0;
    }
    case kEditData: return OpenDataEditWindow(static_cast<DataEditRequest*>(parameter));
    // A quote panel's price click goes to the trading bar, which hands it
    // to the trading program when the contract is one it trades.
    case kPriceClickCommand: return SendPriceClickToTradingBar(parameter) ? 1 : 0;
    case figmenu::kIndicator:
    case figmenu::kMainChart:
    case figmenu::kOverlay: return ShowFigureMenu(code, static_cast<const FigureMenuRequest*>(parameter));
    default: return 0;
    }
}

int CViewCutPage::OnFigureCommand(UINT id, LPARAM parameter) {
    return id == kDrawnLineList ? OnPageCommand(id, reinterpret_cast<void*>(parameter)) : 0;
}

int CViewCutPage::ShowFigureMenu(UINT id, const FigureMenuRequest* request) {
    RegisterFigureMenus();
    CMenu menu;
    if (!request || !menu.LoadMenu(id) || menu.GetMenuItemCount() == 0) return 1;
    if (request->m_nLocked) menu.DeleteMenu(figmenu::kEditFormula, MF_BYCOMMAND);
    const CTechAnalysisObj* indicator = request->m_pFigure ? request->m_pFigure->GetTechIndicator() : nullptr;
    const int style = indicator ? indicator->GetStyle() : -1;
    if (id == figmenu::kMainChart && style >= static_cast<int>(figmenu::kFirstBarStyle) &&
        style <= static_cast<int>(figmenu::kLastBarStyle))
        menu.CheckMenuRadioItem(figmenu::kFirstBarStyle, figmenu::kLastBarStyle, static_cast<UINT>(style), MF_BYCOMMAND);
    CPoint screen = LogicalToDevice(CPoint(request->m_point));
    ClientToScreen(&screen);
    TrackMenu(TPM_LEFTALIGN, screen.x, screen.y, &menu, this, 0, 0);
    return 1;
}

int CViewCutPage::OpenDataEditWindow(DataEditRequest* request) {
    if (!request || !request->m_pWindow) return 0;
    CDlgDataMaintain* window = CDlgDataMaintain::Open(request->m_pPage, this, request->m_pWindow);
    return window ? 1 : 0;
}

void CViewCutPage::ShowTip(const TipWindowInfo* tip) {
    if (!tip || tip->m_strText.IsEmpty()) return;
    // A 3 x 3 pixel spot around the point, on the screen.
    CRect spot = LogicalToDevice(CRect(tip->m_ptPosition, CSize(1, 1)));
    spot.InflateRect(1, 1);
    ClientToScreen(&spot);
    const int owner = static_cast<int>(HandleFromHwnd(GetSafeHwnd()));
    NotifyMainFrame(owner, kShownTipMilliseconds, tip->m_strTitle.GetString(), tip->m_strText.GetString(), spot.left,
                    spot.top, spot.right, spot.bottom);
}

void CViewCutPage::ToggleRightBar() {
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    const BOOL show = !env->TestOptionMask(kOptionRightBarShown, 0);
    if (show) env->SetOptionMask(kOptionRightBarShown, 0);
    else env->ClearOptionMask(kOptionRightBarShown, 0);
    if (ShowRightBar(show)) return;
    // The frame has no such bar: nothing changed, and the trader hears why.
    env->ClearOptionMask(kOptionRightBarShown, 0);
    ShowMissingWindowNotice(this, "右边信息栏");
}

BOOL CViewCutPage::ShowRightBar(BOOL show) {
    // The detail page may be shown exactly while the bar is.
    CEnvironment* env = GetEnvironment();
    if (env && show) env->SetOptionMask(kOptionDetailPageAllowed, 0);
    else if (env) env->ClearOptionMask(kOptionDetailPageAllowed, 0);
    const int shown = ShowDetailPage(show, 0);
    if (!show) return TRUE;
    if (!shown && env) env->ClearOptionMask(kOptionDetailPageAllowed, 0);
    return shown != 0;
}

LRESULT CViewCutPage::OnPanOrDrag(WPARAM flags, LPARAM record) {
    if (flags == kObjectRecord) return m_pCurrentCut ? m_pCurrentCut->OnMessage(flags, record) : 0;
    if (flags == kPanMode) {
        if (!m_pCurrentCut) return 0;
        BYTE report = kPanLeft;
        if (m_pCurrentCut->TestState(kPanState)) {
            m_pCurrentCut->ClearState(kPanState);
        } else {
            AgainMessageBox(GetSafeHwnd(), "将切换到K线平移状态。\n可用Esc键返回到非平移状态!", "提示", kPanNoticeType, 0,
                            FALSE, "K线平移状态");
            m_pCurrentCut->SetState(kPanState);
            report = kPanEntered;
        }
        Invalidate();
        m_pCurrentCut->OnMessage(static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&report));
        return 0;
    }
    if (!record) return 0;
    const auto* words = reinterpret_cast<const int32_t*>(record);
    CViewCutPage* target = nullptr;
    if (NamesItsPage(words)) {
        target = this;
    } else {
        target = PageUnderCursor();
        if (!target || !target->AcceptPageHook()) return 0;
    }
    g_lastDragPage = target->GetSafeHwnd();
    CVqDrawObj* current = target->m_pCurrentCut;
    return current ? current->OnMessage(flags, record) : 0;
}

void CViewCutPage::ExportToFile(const char*) {
    ExportChoice choice;
    if (!PromptForExport(choice) || choice.path.IsEmpty()) return;
    if (!ConfirmExportTarget(GetSafeHwnd(), choice.path)) return;
    if (IsSingleCut()) {
        m_pMainCut->ExportText(choice.path.GetString(), choice.type, this);
    } else if (m_pCurrentCut) {
        if (choice.type == 2) RenderToBitmapFile(choice.path.GetString(), this);
        else m_pCurrentCut->ExportText(choice.path.GetString(), choice.type, this);
    } else if (CWnd* table = GetMainTable(); table && GetTableWindowOps().exportRows) {
        // A page that shows a table exports its rows; the table says why not.
        if (!GetTableWindowOps().exportRows(table, choice.path.GetString(), choice.type)) {
            CString line;
            line.Format("导出失败：%s 未能写入", choice.path.GetString());
            AppendRunLog(line.GetString());
        }
    } else {
        // Nothing on the page can be exported: say so rather than end silently.
        ::MessageBox(GetSafeHwnd(), "此页面没有可以导出的内容。", "提示", MB_OK | MB_ICONINFORMATION);
        AppendRunLog("导出文件：页面没有可以导出的内容");
    }
}

CString CViewCutPage::GetPeriodName() {
    CString name;
    WORD multiple = 0, unit = 0;
    PeriodToCycle(GetPageRequest().m_lKind & 0xFF, &multiple, &unit, &name);
    return name;
}

CString CViewCutPage::GetPageTitle() {
    // The stock of the current object, else of the description; a code no
    // market knows is no stock (the placeholder does not count).
    const StockInfo* stock =
        m_pCurrentCut ? m_pCurrentCut->GetStockRecord() : FindStock(&GetPageRequest().m_code, false);
    if (!stock) return CVqBaseView::GetPageTitle();
    CString suffix = GetInfoMarketName(stock->m_code.m_wMarket);
    switch (m_nContentKind) {
    case 1: suffix += "报价表"; break;
    case 2: suffix += "排名报价表"; break;
    case 3: suffix += "分时走势"; break;
    case 4: suffix += GetPeriodName(); break;
    case 5: suffix = CString("大盘") + GetPeriodName(); break;
    case 6:
    case 9: suffix = "大盘分时走势"; break;
    case 7: suffix = "大盘ADM分时走势"; break;
    case 15: suffix = "星空图"; break;
    default: break;
    }
    CString title;
    title.Format(" %s-%s %s ", FieldText(stock->m_szName, sizeof stock->m_szName).c_str(),
                 stock->GetCode().GetString(), suffix.GetString());
    return title;
}
