// Presses on the chart objects' title buttons, handed to the page view by
// the button bars.
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PeriodTable.h"
#include "app/ProfileHelpers.h"
#include "app/StockLabel.h"
#include "app/ui/HtmlPopups.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MonitorTaskFiles.h"
#include "formula/CExpValue.h"
#include "formula/FormulaLibrary.h"
#include "chart/framework/FrameLookup.h"
#include "pages/PagePanelNotices.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/monitor/ShortIndicateDlg.h"

namespace {

constexpr UINT kToggleRightPanel = 29974;
// The notification of a chart asking for one past day (HistoryDayRequest).
constexpr int kHistoryDayNotify = 40003;
constexpr int kButtonStockBlock = 1;
constexpr int kButtonNextStock = 6;
constexpr int kButtonPreviousStock = 7;
constexpr int kButtonQuickAlarms = 8;
constexpr int kButtonInformation = 9;
constexpr int32_t kAskedFromTitle = 2;
constexpr int kAskFirst = 1;
constexpr WPARAM kOpenBlockLabel = 4103;
constexpr int kNewPanelAction = 20;

// The quick-alarm menu's own items, and the monitor window's command.
constexpr UINT kAlarmResults = 9997, kListAlarms = 9998, kClearAlarms = 9999;
constexpr UINT kAlarmSystemCommand = 29903;
constexpr UINT kKitMenuFlags = 3713;

// The block a stock belongs to, from StockToBlock.ini, opened in the
// active page frame.
void OpenStockBlock(CViewCutPage& page) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    const StockInfo* stock = page.GetCurrentStock();
    if (!frame || !stock) return;
    CString block;
    const CString file = GetDirectory(DIR_SETTING) + "StockToBlock.ini";
    if (!ReadIniString("CodeToBlock", stock->GetCode().GetString(), block, file.GetString()) || block.IsEmpty())
        return;
    CStockLabel label;
    label.SetText(block.GetString());
    static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
    frame->SendMessage(dragData, kOpenBlockLabel, reinterpret_cast<LPARAM>(&label));
}

// A new indicator panel with the formula of the button's figure (VOL when
// the figure's indicator has none).
void AddFigureLike(CCutTechAnalysis* page, CVqView* host, DWORD figureId) {
    CDrawTechKLine* figure = page ? page->FindFigure(figureId) : nullptr;
    CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    if (!indicator) return;
    CExpression* formula = indicator->GetFormula();
    if (!formula)
        if (CExpValue* vol = GetEnvironment()->FindFormulaValue("VOL", 1)) formula = vol->GetFormula();
    IndicatorCommand record;
    record.m_nKind = kNewPanelAction;
    record.m_hWnd = host ? host->GetWindow() : nullptr;
    record.m_pFormula = formula;
    page->ApplyIndicator(static_cast<int>(figureId), &record);
}

// The period a quick alarm watches: the K-line page's own period, one
// minute of today's chart on the intraday page; FALSE on other pages.
BOOL QuickAlarmPeriod(CViewCutPage& page, int& code, SHORT params[2]) {
    const int kind = page.GetPageRequest().m_lId;
    if (kind == 96) {
        code = 1;
        params[0] = 1;
        params[1] = 192;
        return TRUE;
    }
    if (kind != 105 && kind != 36) return FALSE;
    auto* chart = dynamic_cast<CCutTechAnalysis*>(page.GetCurrentCut());
    if (!chart) return FALSE;
    code = chart->GetPeriodCode();
    WORD multiple = 0, unit = 0;
    PeriodToCycle(code, &multiple, &unit);
    params[0] = static_cast<SHORT>(multiple);
    params[1] = static_cast<SHORT>(unit);
    return TRUE;
}

void RunAlarmChoice(CViewCutPage& page, CFormulaMonitor& monitor, UINT choice, const std::vector<CString>& names,
                    const StockInfo* stock, int period, const SHORT params[2]) {
    if (choice == kAlarmResults) {
        if (CPageHostFrame* frame = GetActivePageHost(nullptr)) frame->SendMessage(WM_COMMAND, kAlarmSystemCommand, 0);
    } else if (choice == kListAlarms) {
        CShortIndicateDlg(&page).DoModal();
    } else if (choice == kClearAlarms) {
        monitor.StopAll();
        monitor.ClearTasks(0);
        if (monitor.HasTasks()) monitor.Start();
    } else if (choice >= 1 && choice <= names.size()) {
        if (monitor.AddTask(names[choice - 1], {stock}, period, params, 0, nullptr, kScheduleQuickAlarm) <= 0) return;
        // The workers compile against the environment's first formula map.
        if (CEnvironment* env = GetEnvironment()) g_pFormulaLibrary.store(env->m_pFormulaMap1);
        monitor.Start();
    }
}

// The quick-alarm menu below the button: the monitor's alarm formulas
// (checked when one watches this stock at this period already), then
// clearing, listing and the results.
int ShowQuickAlarms(CViewCutPage& page, const CObjButton& button) {
    CFormulaMonitor* monitor = GetIndicatorMonitor(0);
    std::vector<CString> names;
    if (monitor) ListMonitorTaskNames(names, monitor->Extension());
    const StockInfo* stock = page.GetCurrentStock();
    int period = 0;
    SHORT params[2] = {0, 0};
    if (names.empty() || !stock || !QuickAlarmPeriod(page, period, params)) return 0;
    CMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < names.size(); ++i) {
        const bool watched = monitor->FindTask(names[i], period, params, stock, 0) != nullptr;
        menu.AppendMenu(MF_STRING | (watched ? MF_CHECKED : MF_UNCHECKED), i + 1, names[i].GetString());
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kClearAlarms, "清除所有快速预警");
    menu.AppendMenu(MF_STRING, kListAlarms, "查看所有快速预警");
    menu.AppendMenu(MF_STRING, kAlarmResults, "预警结果");
    CPoint corner(button.rect.left, button.rect.bottom);
    page.ClientToScreen(&corner);
    const UINT choice = TrackFramePopupMenu(&page, &menu, corner.x, corner.y, kKitMenuFlags, nullptr);
    if (choice) RunAlarmChoice(page, *monitor, choice, names, stock, period, params);
    return 0;
}

// The information record the button names, marked and shown in the coin
// pop-up; 1 when the environment holds it, else 0.
int ShowNamedInformation(const CObjButton& button) {
    CEnvironment* env = GetEnvironment();
    NamedPopupRecord* record = env ? env->m_nameMap.Find(button.text1.GetString()) : nullptr;
    if (!record) return 0;
    record->m_nFlags |= kAskedFromTitle;
    PopJinBiPage(record, 1);
    return 1;
}

}  // namespace

int CViewCutPage::OnObjectNotify(int code, void* object) {
    // A chart's day request (Enter on a bar) goes to the history-day viewer.
    if (code == kHistoryDayNotify) return OnPageCommand(kHistoryDayNotify, object);
    if (code != kButtonPressedNotify) return HandlePanelNotice(*this, code, object);
    if (!object) return 0;
    const auto* button = static_cast<const CObjButton*>(object);
    CPageHostFrame* frame = GetPageFrame();
    if (button->flags & kButtonCommand) {
        if (frame) frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(button->key), 0);
        return 0;
    }
    auto* page = dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut);
    switch (button->key) {
    case kButtonStockBlock: OpenStockBlock(*this); break;
    case kButtonRightPanel:
        if (frame) frame->SendMessage(WM_COMMAND, kToggleRightPanel, 0);
        break;
    case kButtonNextStock:
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        break;
    case kButtonPreviousStock:
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        break;
    case kButtonQuickAlarms: return ShowQuickAlarms(*this, *button);
    case kButtonInformation: return ShowNamedInformation(*button);
    case kButtonAddFigure: AddFigureLike(page, this, static_cast<DWORD>(button->owner)); break;
    case kButtonDeleteFigure:
        if (page) page->DeleteFigure(static_cast<DWORD>(button->owner), kAskFirst);
        break;
    case kButtonMaximizeFigure:
        if (page) page->HandleFigureButton(page->FindFigure(static_cast<DWORD>(button->owner)));
        break;
    default:
        break;
    }
    return 0;
}
