// The main menu's commands (29794 to 30294) as the page frame runs them
// once the active page has declined them: keystrokes and commands for the
// page in front, display options, the formula plug-in's windows, pages
// opened by their template, and the dialogs of other subsystems. The page is
// read once per command; a command that needs a page does nothing without
// one.
#include "frames/FrameMenuCommands.h"
#include "frames/PocketToolBar.h"
#include "info/InfoServiceDialogHooks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/BarTime.h"
#include "data/HeldTradingDay.h"
#include "data/MarketInfo.h"
#include "data/SnapshotFiles.h"
#include "data/MarketRegistry.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "platform/ui/WinApp.h"
#include "app/ExRightsChain.h"
#include "frames/ChildFrame.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/PageViewClasses.h"
#include "bars/DlgToolBarStatus.h"
#include "chart/drawing/DlgSelectContract.h"
#include "chart/drawing/FutureDlg.h"
#include "chart/framework/VqDrawObj.h"
#include "controls/AgainMessageBox.h"
#include "controls/SettingDialogHooks.h"
#include "controls/SettingsSheetOpener.h"
#include "controls/TipDlg.h"
#include "comm/CommChannel.h"
#include "comm/CommManager.h"
#include "frames/DataDownloadOpener.h"
#include "chart/framework/FrameDataAccess.h"
#include "dialogs/DownloadSchedule.h"
#include "frames/DlgToolBarRight.h"
#include "frames/FrameCreation.h"
#include "frames/FrameSubCodes.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "frames/InitialTransfer.h"
#include "frames/MainFrame.h"
#include "app/ui/MemoBrowserEntry.h"
#include "frames/MultiChartCommand.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "frames/ChangePasswordDialogHook.h"
#include "dialogs/blocks/BlockBatch.h"
#include "dialogs/blocks/BlockCalDlg.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "dialogs/blocks/DlgSelectRange.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "pages/ExRightsModes.h"
#include "pages/ViewCutPage.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kCrossCursor = 0x200, kFullScreen = 0x100, kRightInfoBar = 0x80, kRightInfoBarShown = 0x20000000;
constexpr DWORD kExRightsOn = 0x40000, kExRightsBackward = 0x80000;
constexpr DWORD kFullScreenStyle = 0x80880000, kNormalStyle = 0x00CF0000;
constexpr UINT kMainToolBarCommand = 29796;
constexpr UINT kPocketBarCommand = 29884;
constexpr const char* kNoConnectionText = "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！";
// The K-line page's period numbers are the commands counted from 29843.
constexpr UINT kPeriodBase = 29843;
constexpr UINT kDayCommandKey = 18;
constexpr int kBrowserPage = 30121;
constexpr int kComparePage = 29899;
constexpr LONG kIndexChartKind = 36, kStockChartKind = 105;
constexpr LPARAM kStockInfoKeyFlag = 0x1000;
constexpr UINT kPanMessage = 0x465;
constexpr WPARAM kPanMode = 0x8000;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

bool OptionSet(DWORD bits) {
    CEnvironment* env = GetEnvironment();
    return env && env->TestOptionMask(bits, 0);
}

void SetOption(DWORD bits, bool on) {
    if (CEnvironment* env = GetEnvironment()) {
        if (on) env->SetOptionMask(bits, 0);
        else env->ClearOptionMask(bits, 0);
    }
}

void SendKey(CWnd* page, UINT key, LPARAM lParam = 0) {
    if (page && ::IsWindow(page->GetSafeHwnd())) page->SendMessage(WM_KEYDOWN, key, lParam);
}

// A keystroke or click that stands for the menu command.
void SendAsCommand(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!target || !::IsWindow(target->GetSafeHwnd())) return;
    MenuCommandInputFlag() = 1;
    target->SendMessage(message, wParam, lParam);
    MenuCommandInputFlag() = 0;
}

void Forward(CViewCutPage* page, UINT id) {
    if (page) page->SendMessage(WM_COMMAND, id, 0);
}

// Opens (or activates) the page of a template; the frame, or null.
CVqChildFrame* OpenPage(int templateId) {
    auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(templateId, nullptr, 0, 0, 0));
    if (frame) frame->ActivateFrame(-1);
    return frame;
}

// The formula plug-in's windows: code, title (none: no owner either),
// whether the shared selection object goes with the request, and whether
// the focus comes back to the page afterwards.
struct FormulaWindow {
    UINT id;
    uint16_t code;
    const char* title;
    bool selection;
    bool focusBack;
    DWORD flags;
};
constexpr FormulaWindow kFormulaWindows[] = {
    {29808, 0xB00, nullptr, false, false, 0},
    {29862, 0x701, "请选择技术指标", false, false, 0},
    {29864, 0x900, nullptr, true, true, 0},
    {29865, 0x900, nullptr, true, true, 0},
    {29866, 0x900, nullptr, true, true, 0},
    {29867, 0x900, nullptr, true, true, 0},
    {29868, 0x980, nullptr, true, true, 0},
    {29869, 0xE00, nullptr, false, false, 0},
    {29873, 0x960, nullptr, true, false, 0},
    {29874, 0x70E, "系统指示", false, false, 0},
    {29876, 0x950, nullptr, true, false, 0},
    {29880, 0x711, "请选择技术指标", false, false, 0},
    {29886, 0xD00, nullptr, false, false, 0},
    {29898, 0x711, "请选择财务指标", false, false, 0x10000000},
    {29900, 0x704, "交易系统指示", false, false, 0},
    {29901, 0x708, "五彩K线指示", false, false, 0},
    {29903, 0x990, nullptr, false, true, 0},
    {29904, 0x9B0, nullptr, false, true, 0},
};

const FormulaWindow* FindFormulaWindow(UINT id) {
    for (const FormulaWindow& window : kFormulaWindows)
        if (window.id == id) return &window;
    return nullptr;
}

// The object the stock-selection windows share.
struct SelectionObject {
    std::vector<const StockInfo*> stocks;
};
SelectionObject& SharedSelection() {
    static SelectionObject selection;
    return selection;
}

// The alarm window the plug-in returns for 0xE00, kept for the run.
void*& AlarmSystemWindow() {
    static void* window = nullptr;
    return window;
}

// Windows of other subsystems that the menu opens through the installed
// openers (titles as the menus name them): without an opener for the id the
// frame says the window is missing.
struct WindowTitleRow {
    UINT id;
    const char* title;
};
constexpr WindowTitleRow kOpenedWindowTitles[] = {
    {29809, "联合分析"},
    {29811, "网页对话框"},
    {29815, "股市计算器"},
    {29818, "期货计算器"},
    {29895, "区间排序"},
    {29918, "区间分析报表"},  // without the period-sort dialog installed
    {29934, "更换图标"},
    {29991, "港股经纪追踪"},
    {29992, "指数自定义"},
    {30058, "套利分析"},
    {30059, "浮动盈亏计算器"},
    {30060, "权证报表"},
    {30067, "资讯信息"},
};

const WindowTitleRow* FindOpenedWindowTitle(UINT id) {
    for (const WindowTitleRow& row : kOpenedWindowTitles)
        if (row.id == id) return &row;
    return nullptr;
}

// The settings sheet's start pages.
int SettingsPageOf(UINT id) {
    switch (id) {
    case 29883: return 10091;
    case 29885: return 10021;
    case 29993: return 30853;
    case 30000: return 130;
    default: return 0;
    }
}

bool IsMultiChartPage(CViewCutPage* page) { return dynamic_cast<CViewMulti*>(page) != nullptr; }

constexpr int kAnalysisPage = 26024;
constexpr LONG kPeriodReportKind = 136;

bool IsAnalysisReportCommand(UINT id) {
    return id == 29870 || id == 29872 || id == 29896 || id == 29897 || (id >= 29913 && id <= 29917);
}

constexpr LONG kHotBlockKind = 144;

// The report menu's commands on an analysis page go to its report (each
// report answers those it offers); 29872 there computes the hot blocks
// again (the report fetches every quote anew).
bool RouteToAnalysisReport(UINT id, CViewCutPage* page) {
    const bool reportCommand = (id >= 29919 && id <= 29921) || id == 29935 || id == 29936;
    if (!reportCommand && id != 29872) return false;
    auto* view = dynamic_cast<CViewReportAnalysis*>(page);
    if (!view) return false;
    if (id == 29872 && view->GetPageRequest().m_lId != kHotBlockKind) return false;
    CWnd* report = view->GetReportWindow();
    if (!report) return false;
    if (id == 29872)
        report->SendMessage(RegisterWindowMessage("Compile Data"), 29872, static_cast<LPARAM>(-1));
    else
        report->SendMessage(WM_COMMAND, id, 0);
    return true;
}

// 区间分析报表: the period-sort dialog over the month up to the last
// trading day the data reach (the folder's last day offline, the market's
// day live); a period report in front hands it its range.
bool OpenPeriodSort(UINT id, CViewCutPage* page, CWnd* frame) {
    if (id != 29918) return false;
    if (!GetAnalysisDialogOpeners().periodSort) return false;
    const int end = LastHeldTradingDay();
    const int start = CalendarDaysBefore(end, 30);
    const std::vector<RangeEntry>* range = nullptr;
    auto* view = dynamic_cast<CViewReportAnalysis*>(page);
    if (view && view->GetPageRequest().m_lId == kPeriodReportKind)
        if (CWnd* report = view->GetReportWindow())
            range = reinterpret_cast<const std::vector<RangeEntry>*>(
                report->SendMessage(RegisterWindowMessage("Compile Data"), 3, 0));
    GetAnalysisDialogOpeners().periodSort(start, end, range, frame);
    return true;
}

// The analysis report commands: the analysis page shows the report of the
// command's kind for the page's description, the command id in its code
// field, and the report is asked to run (-1). A period report already
// shown only switches its variant (-2), without a new run. Needs a page.
bool RunAnalysisReport(UINT id, CViewCutPage* page) {
    if (!IsAnalysisReportCommand(id)) return false;
    if (!page) return true;
    CStockParam request = page->GetPageRequest();
    // An analysis page in front shows the report itself.
    auto* view = dynamic_cast<CViewReportAnalysis*>(page);
    CVqChildFrame* frame = view ? dynamic_cast<CVqChildFrame*>(view->GetPageFrame()) : OpenPage(kAnalysisPage);
    if (!view) view = frame ? dynamic_cast<CViewReportAnalysis*>(frame->GetActiveCutPage()) : nullptr;
    if (!view) return true;
    // 29872 away from the hot-block report only brings the analysis page
    // forward: it shows what it showed.
    if (id == 29872) return true;
    const int32_t command = static_cast<int32_t>(id);
    std::memcpy(&request.m_code, &command, sizeof command);
    const int kind = ReportKindForCommand(id);
    if (kind == -1) return true;
    request.m_lId = kind;
    const UINT compileData = RegisterWindowMessage("Compile Data");
    if (kind == kPeriodReportKind && view->GetPageRequest().m_lId == kPeriodReportKind)
        if (CWnd* report = view->GetReportWindow()) {
            report->SendMessage(compileData, id, static_cast<LPARAM>(-2));
            view->SetPageRequest(request);
            view->ShowPageKind134(nullptr);
            return true;
        }
    view->ShowPage(request, TRUE, TRUE, 0, FALSE);
    frame->ActivateFrame(-1);
    if (CWnd* report = view->GetReportWindow()) report->SendMessage(compileData, id, static_cast<LPARAM>(-1));
    return true;
}

}  // namespace

int ReportKindForCommand(UINT id) {
    if (id >= 29864 && id <= 29868) return 137;
    if (id == 29870) return 134;
    if (id == 29872 || id == 29896) return 144;
    if (id == 29897) return 135;
    if (id >= 29913 && id <= 29916) return 136;
    return -1;
}

int& MenuCommandInputFlag() {
    static int flag = 0;
    return flag;
}

BOOL OpenPageByKindText(const char* text) {
    int kind = 0, parameter = 0;
    if (!text || std::sscanf(text, "%i;%i", &kind, &parameter) != 2) return FALSE;
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    if (!page) {
        frame = OpenPage(-1);
        page = frame ? frame->GetActiveCutPage() : nullptr;
    }
    if (!page) return FALSE;
    CStockParam request = page->GetPageRequest();
    request.m_lId = kind;
    request.m_lKind = parameter;
    return page->ShowPage(request, TRUE, TRUE, 0, FALSE) != 0;
}

// ---- the dispatcher --------------------------------------------------------------------------

void CVqChildFrame::OnMenuCommandRange(UINT nID) {
    m_lastMenuCommand = nID;
    CViewCutPage* page = GetActiveCutPage();
    if (nID == 30018) return;
    if (nID == 29882) return SendKey(GetCommandView(), VK_DELETE);
    if (nID == 30022) {
        ShowCommOptionsDialog();
        return;
    }
    if (nID == 30020) return ShowTipOfTheDay();
    if (nID == 30021 || nID == 30016) return RunAutoUpgrade(nID == 30021 ? 0x4001 : 0x1);
    if (nID == 30121) {
        OpenPage(kBrowserPage);
        return;
    }
    if (nID >= 30112 && nID <= 30122) return;
    if (nID >= 29795 && nID <= 29799) return RunBarCommand(nID);
    if (nID == kPocketBarCommand) return TogglePocketBar();
    if (nID >= 29887 && nID <= 29889) {
        const int parameter = nID == 29887 ? 768 : nID == 29888 ? 256 : 512;
        OpenPageByKindText(CString::Formatted("%i;%i", 130, parameter));
        return Forward(GetActiveCutPage(), nID);
    }
    if (nID >= 29891 && nID <= 29893) {
        OpenPageByKindText(CString::Formatted("%i;%i", 96, static_cast<int>(nID - 29891 + 48)));
        return Forward(GetActiveCutPage(), nID);
    }
    if (nID >= 29801 && nID <= 29825) return RunWindowCommand(nID, page);
    if (nID >= 30081 && nID <= 30111) return Forward(page, nID);
    if (nID >= 29844 && nID <= 29853) return RunPeriodCommand(nID, page);
    if (nID == 29858 || (nID >= 29937 && nID <= 29947)) {
        CVqDrawObj* figure = page ? page->GetActiveFigure() : nullptr;
        if (figure) figure->OnPageKey(kDayCommandKey, nID, 0);
        return;
    }
    if (OpenPeriodSort(nID, page, this) || RouteToAnalysisReport(nID, page) || RunAnalysisReport(nID, page) || RunFormulaWindow(nID) || RunExRightsCommand(nID, page) ||
        RunPageCommand(nID, page) ||
        RunDialogCommand(nID, page))
        return;
    Forward(page, nID);
}

void CVqChildFrame::RunBarCommand(UINT id) {
    CMainFrame* main = MainFrame();
    switch (id) {
    case kMainToolBarCommand:
        if (CControlBar* bar = main ? main->GetMainToolBar() : nullptr)
            main->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
        break;
    case 29797:
        if (main) main->ToggleDrawingToolsBar();
        break;
    case 29798: ToggleFrameTicker(); break;
    case 29799:
        if (CControlBar* bar = main ? main->LookupDialogBar(CDlgToolBarStatus::kKind) : nullptr)
            main->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
        break;
    default: break;
    }
}

void CVqChildFrame::RunWindowCommand(UINT id, CViewCutPage* page) {
    switch (id) {
    case 29810: {
        CBlockCalDlg combination(this);
        combination.DoModal();
        return;
    }
    case 29801: {
        const bool on = !OptionSet(kCrossCursor);
        SetOption(kCrossCursor, on);
        if (page && on) {
            SendKey(page, VK_LEFT);
        } else if (page) {
            // The chart leaves its cursor mode too: the next arrow key starts
            // a whole cursor again instead of moving value boxes alone.
            page->ForwardCutHook(0);
            page->Invalidate();
        }
        return;
    }
    case 29802:
        if (CMainFrame* main = MainFrame(); main && main->CanTogglePageBar()) {
            const bool show = !main->IsPageBarShown();
            // The window style keeps the switch too (its bit 1 stays).
            if (CEnvironment* env = GetEnvironment()) env->SetShowWindowTab((env->GetShowWindowTab() & 2) | (show ? 1 : 0));
            main->ShowPageBar(show);
        }
        return;
    case 29803:
        if (page) page->SetAutoPageTurn(page->m_bAutoPageTurn ? 0 : 1);
        return;
    case 29804:
        // The memo browser for the page's stock (the memos without a stock
        // when the page shows none).
        if (page) {
            const StockInfo* stock = GetHostCurrentStock(page);
            if (!OpenMemoBrowser(this, stock ? &stock->m_code : nullptr)) ShowMissingWindowNotice(this, "备忘录");
        }
        return;
    case 29806:
        if (dynamic_cast<CViewReport*>(page)) SendKey(page, VK_TAB);
        return;
    case 29812: OnCompileData(40, IsAlarmListActive() ? 0 : 1); return;
    case 29813: OnCompileData(42, 0); return;
    case 29814: OnCompileData(41, 1); return;
    case 29820: case 29821: case 29822: case 29823: {
        static constexpr WPARAM kButtons[] = {4, 5, 2, 3};
        CVqDrawObj* figure = page ? page->GetActiveFigure() : nullptr;
        CWnd* target = page ? page->FindParentSplitView() : nullptr;
        if (!target && figure) target = page;
        SendAsCommand(target, WM_LBUTTONDBLCLK, kButtons[id - 29820], 0);
        return;
    }
    default: break;
    }
    if (RunFormulaWindow(id) || OpenToolWindow(id, this)) return;
    if (const WindowTitleRow* row = FindOpenedWindowTitle(id)) ShowMissingWindowNotice(this, row->title);
}

void CVqChildFrame::RunPeriodCommand(UINT id, CViewCutPage* page) {
    const int period = static_cast<int>(id - kPeriodBase);
    // The multi period asks for its length first, unless the caller wrote
    // it already; anything but OK leaves the page as it is.
    if (period == 9 && g_multiPeriodPrompt && RunMultiPeriodDialog(this) != IDOK) return;
    if (page && !page->TestHostFlag(2) && !IsMultiChartPage(page) && page->m_nContentKind != 4 &&
        page->m_nContentKind != 5) {
        // The chart pages show periods: another page hands its stock to
        // the technical-analysis page first.
        const StockInfo* stock = page->GetCurrentStock();
        if (CVqChildFrame* chart = OpenPage(-1)) {
            page = chart->GetActiveCutPage();
            if (page) page->ShowStockInPage(stock, TRUE);
        }
    }
    if (!page) return;
    // The custom period's settings may have changed since the K-line last
    // read them.
    if (period == 9)
        if (CVqDrawObj* kline = page->GetKLineCut(kPageKLine)) kline->OnCommand(g_uMsgParent, 9);
    const LPARAM lParam = (static_cast<LPARAM>(period) << 16) | (g_uMsgParent & 0xFFFF);
    SendKey(page, VK_F8, lParam);
}

bool CVqChildFrame::RunFormulaWindow(UINT id) {
    if (id == 30006) {
        if (g_pCompDll) g_pCompDll->OpenCompile(reinterpret_cast<PluginWindow>(GetSafeHwnd()), 0, 0);
        if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
        return true;
    }
    const FormulaWindow* window = FindFormulaWindow(id);
    if (!window) return false;
    if (!g_pCompDll) return true;
    if (id == 29869)
        if (CMainFrame* main = MainFrame())
            if (CControlBar* status = main->LookupDialogBar(CDlgToolBarStatus::kKind))
                status->SendMessage(g_uMsgCompileData, 1, 0);
    CString title = window->title ? window->title : "";
    const uint32_t titleHandle = window->title ? handles::Register(&title) : 0;
    void* data = window->selection ? static_cast<void*>(&SharedSelection()) : nullptr;
    if (id == 29869 && GetEnvironment()) data = GetEnvironment()->m_pFormulaMap1;
    const uint32_t dataHandle = data ? handles::Register(data) : 0;
    ExpressRequest request;
    request.Init(window->code);
    request.input = titleHandle;
    request.output = dataHandle;
    StoreUnaligned<uint32_t>(request.data + 0, window->flags);
    StoreUnaligned<uint32_t>(request.data + 4, window->title ? HandleFromHwnd(GetSafeHwnd()) : 0);
    void* result = g_pCompDll->OpenExpress(0, &request);
    if (dataHandle) handles::Release(dataHandle);
    if (titleHandle) handles::Release(titleHandle);
    if (id == 29869) AlarmSystemWindow() = result;
    if (window->focusBack)
        if (CVqChildFrame* active = GetActiveChildFrame(nullptr))
            if (CWnd* view = active->GetCommandView()) view->SetFocus();
    return true;
}

bool CVqChildFrame::RunExRightsCommand(UINT id, CViewCutPage* page) {
    if (id < 29925 || id > 29929) return false;
    if (id == 29929) {
        const int mode = ExRightsModeFromChain();
        const UINT next = mode == -1 ? 29926 : mode == 1 ? 29928 : 29925;
        SendMessage(WM_COMMAND, next, 0);
        return true;
    }
    if (id == 29927) {
        // 高级复权: the one modeless ex-rights window for the page's stock.
        const StockInfo* stock = page ? page->GetCurrentStock() : FindStockOrCurrent(nullptr, false);
        if (ExRightsEditorOpener()) ExRightsEditorOpener()(0, stock);
        else ShowMissingWindowNotice(this, "高级复权");
        return true;
    }
    if (IsMultiChartPage(page)) {
        ApplyExRightsModeToAllPages(id);
        return true;
    }
    if (id == 29925) {
        SetOption(kExRightsOn, true);
        SetOption(kExRightsBackward, false);
        ApplyExRightsModeToChain(-1);
    } else if (id == 29926) {
        SetOption(kExRightsOn | kExRightsBackward, true);
        ApplyExRightsModeToChain(1);
    } else {
        SetOption(kExRightsOn | kExRightsBackward, false);
        ApplyExRightsModeToChain(0);
    }
    if (page) ApplyExRightsRecords(page, page->GetCurrentStock(), id == 29928 ? 0 : 1);
    return true;
}

namespace {

// 修改密码: the site block is read again and the dialog runs for the
// logged-in user; its account block goes to the quote servers in a 228-byte
// 0x010C request (the header with 25 units, the block, 16 zero bytes).
void ChangePassword(CWnd* frame) {
    CProfileIni().LoadSiteInfo(GetSiteBlock());
    const SiteBlock& site = GetSiteBlock();
    const std::string user(site.m_szUser, strnlen(site.m_szUser, sizeof site.m_szUser));
    PasswordAccountBlock account{};
    if (!RunChangePasswordDialog(frame, user, account)) return;
    constexpr int kRequestSize = 228;
    std::vector<BYTE> request(kRequestSize, 0);
    RequestHeader header{};
    header.m_wType = 0x010C;
    header.m_byIndex = static_cast<uint8_t>(NextRequestSerial(1));
    header.m_lKey = static_cast<int32_t>(HandleFromHwnd(frame->GetSafeHwnd()));
    header.m_nCount = 25;
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + sizeof header, account.data(), account.size());
    SendRequestAuto(request.data(), kRequestSize, 2, 1);
}

// 隐藏/显示右边信息栏: the page shows or hides the bar and the options
// follow. With a right bar the toggle acts on what the frame shows (the
// options are program-wide and may be kept from an earlier session); a
// frame without the bar keeps them clear and says so.
void ToggleRightInfoBar(CVqChildFrame& frame, CViewCutPage* page) {
    if (!page) return;
    const bool show = CDlgToolBarRight::OfFrame(&frame) ? !frame.IsDetailPaneShown() : !OptionSet(kRightInfoBar);
    SetOption(kRightInfoBar, show);
    SetOption(kRightInfoBarShown, show);
    if (page->ShowRightBar(show)) return;
    SetOption(kRightInfoBar | kRightInfoBarShown, false);
    ShowMissingWindowNotice(page, "右边信息栏");
}

// The split-cell commands act on the page in front; each counts as a change
// of the page.
void RunSplitCellCommand(CVqChildFrame& frame, UINT id, CViewCutPage* page) {
    if (!page) return;
    switch (id) {
    case 29982: page->SplitParentByColumns(1); break;
    case 29984: page->SplitParentByColumns(0); break;
    case 29983: page->SplitParentByRows(1); break;
    case 29985: page->SplitParentByRows(0); break;
    case 29987: page->SplitParentByColumns(29987); break;
    case 29986:
        // A page inside a split page is closed once this command is done.
        if (!page->CloseSplitPaneLater()) page->CloseSplitPane();
        break;
    default: return;
    }
    frame.AddPageChanges(1);
}

}  // namespace

bool CVqChildFrame::RunPageCommand(UINT id, CViewCutPage* page) {
    switch (id) {
    case 29863:
        SendKey(page, VK_DELETE);
        return true;
    case 29975: SendKey(page, VK_UP); return true;
    case 29976: SendKey(page, VK_DOWN); return true;
    case 29977: SendKey(page, VK_LEFT); return true;
    case 29978: SendKey(page, VK_RIGHT); return true;
    case 29979: SendKey(page, VK_PRIOR); return true;
    case 29980: SendKey(page, VK_NEXT); return true;
    case 29981:
        if (page) page->SendMessage(kPanMessage, kPanMode, 0);
        return true;
    case 30014: SendKey(page, VK_F10, kStockInfoKeyFlag); return true;
    case 30015: SendKey(GetCommandView(), VK_RETURN); return true;
    // The chart's Enter; on a page of units, the K-line unit's.
    case 30050: SendAsCommand(GetKLineCommandPage(), WM_KEYDOWN, VK_RETURN, 0); return true;
    // The page opens the interval statistics over its current chart.
    case 30065:
        if (CViewCutPage* chart = GetKLineCommandPage()) chart->OnPageCommand(30065, nullptr);
        return true;
    case 30017:
        if (page)
            if (CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) main->MDINext();
        return true;
    case 29974: ToggleRightInfoBar(*this, page); return true;
    case 29996: ToggleFullScreen(); return true;
    case 29899: CompareTwoStocks(page); return true;
    case 29856: case 29857: OpenMultiChart(id, page); return true;
    case 29997:
        if (page) page->SendMessage(WM_COMMAND, id, 0);
        return true;
    case 29877: case 29875: case 29902: case 29931: case 29932: case 30052: case 30056: return true;
    case 29982: case 29983: case 29984: case 29985: case 29986: case 29987:
        RunSplitCellCommand(*this, id, page);
        return true;
    default: return false;
    }
}


namespace {

// Copies the colour and font schemes' backups over the schemes in the
// Setting folder and says whether both were restored.
void RestoreDefaultSchemes() {
    const CString folder = GetDirectory(DIR_SETTING);
    bool restored = true;
    for (const char* name : {"ColorTempl.cfg", "FontTempl.cfg"}) {
        const CString file = folder + name;
        const CString backup = file + ".bak";
        if (!files::IsFile(backup.view()) || !files::Copy(backup.view(), file.view())) restored = false;
    }
    CWnd* main = AfxGetMainWnd();
    CString caption;
    if (main && ::IsWindow(main->GetSafeHwnd())) main->GetWindowText(caption);
    MessageBox(main ? main->GetSafeHwnd() : nullptr,
               restored ? "恢复默认设置成功,重新运行软件." : "恢复默认设置失败.", caption, MB_OK);
}

}  // namespace

bool CVqChildFrame::RunDialogCommand(UINT id, CViewCutPage* page) {
    if (const int start = SettingsPageOf(id)) {
        OpenSettingsSheet(this, static_cast<UINT>(start));
        return true;
    }
    switch (id) {
    case 29998:
    case 30023:
        if (page) {
            page->RunBlockManager(id == 29998 ? 2 : 8);
        } else {
            CDlgBlockManager dialog(id == 29998 ? 2 : 8, nullptr, this);
            dialog.DoModal();
        }
        return true;
    case 29890: {
        CDlgSelectRange favourites({}, this);
        favourites.m_nMode = CDlgSelectRange::kFavouriteMode;
        favourites.DoModal();
        return true;
    }
    case 30039: {
        CBlockBatch batch(this);
        batch.DoModal();
        return true;
    }
    case 30019:
        if (ExRightsEditorOpener())
            ExRightsEditorOpener()(1, page ? page->GetCurrentStock() : FindStockOrCurrent(nullptr, false));
        else ShowMissingWindowNotice(this, "财务/除权数据");
        return true;
    case 30045:
        CBlockIncludeDlg::ShowFor(AfxGetMainWnd(), page ? page->GetCurrentStock() : nullptr);
        return true;
    case 30025:
        if (DataDownloadOpener()) DataDownloadOpener()();
        else ShowMissingWindowNotice(this, "数据下载");
        return true;
    case 29930:
        // Shows the download templates' windows.
        CheckDownloadSchedule(1);
        return true;
    case 30026:
        if (DataManageSheetOpener()) DataManageSheetOpener()(this);
        else ShowMissingWindowNotice(this, "数据维护");
        return true;
    case 30034:
        // The wizard's lists come from the server: offline it would wait for ever.
        if (CountConnectedClasses() == 0) {
            ::MessageBox(GetSafeHwnd(), kNoConnectionText, "提示", MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        ShowUserGradeDialog(false);
        return true;
    case 30067:
        // 资讯信息: the firm's dialog, in its reservation mode.
        if (auto& open = GetInfoServiceDialogOpeners().firm) {
            open(this, 2, -1);
            return true;
        }
        break;
    case 30035: return true;
    case 29894: ReinitialiseData(); return true;
    case 30004: OpenConnectDialog(); return true;
    case 30005: DisconnectAll(); return true;
    case 30046: OnCommSettings(); return true;
    case 30057: ChangePassword(this); return true;
    case 30063: RestoreDefaultSchemes(); return true;
    case 30066: ImportBlockFromText(this, ""); return true;
    case 30070:
        if (!page) return true;
        if (auto& open = GetAnalysisDialogOpeners().replay) open(page, page->m_nContentKind, this);
        else ShowMissingWindowNotice(this, "历史重演");
        return true;
    case 29878:
    case 29879: {
        // The picker offers the markets of the class of the stock in front.
        const StockInfo* stock = page ? GetHostCurrentStock(page) : nullptr;
        CDlgSelectContract picker(this);
        picker.m_wMode = id == 29878 ? CDlgSelectContract::kHandOver : CDlgSelectContract::kOverlay;
        picker.m_wMarket = stock ? static_cast<WORD>(stock->m_code.m_wMarket & 0xF000) : 0;
        picker.DoModal();
        return true;
    }
    case 30071:
        // The forecast bar window works on the K-line figures of the page.
        if (page) RunFutureDialog(page, this);
        return true;
    default: break;
    }
    if (OpenToolWindow(id, this)) return true;
    if (const WindowTitleRow* row = FindOpenedWindowTitle(id)) {
        ShowMissingWindowNotice(this, row->title);
        return true;
    }
    return false;
}

void CVqChildFrame::CompareTwoStocks(CViewCutPage* page) {
    if (!page) return;
    const std::vector<StockInfo*> list = page->GetSteppingList();
    const StockInfo* stock = page->GetCurrentStock();
    CVqChildFrame* compare = OpenPage(kComparePage);
    CViewCutPage* view = compare ? compare->GetActiveCutPage() : nullptr;
    if (!view || !stock) return;
    CStockParam request = view->GetPageRequest();
    request.m_code = stock->m_code;
    // The display word keeps the high byte of each half: day bars (6) over
    // three days (3).
    request.m_lKind = static_cast<LONG>((static_cast<DWORD>(request.m_lKind) & 0xFF00FF00u) | 0x00030006u);
    request.m_lId = IsIndexKindCode(stock->m_code.m_wMarket) ? kIndexChartKind : kStockChartKind;
    view->ShowPage(request, TRUE, TRUE, 0, FALSE);
    view->GetSteppingList() = list;
    compare->ActivatePage(view);
    compare->RequestPageData();
}

void CVqChildFrame::ToggleFullScreen() {
    CMainFrame* main = MainFrame();
    if (!main) return;
    if (OptionSet(kFullScreen)) {
        SetOption(kFullScreen, false);
        ::SetWindowLong(main->GetSafeHwnd(), GWL_STYLE, static_cast<LONG>(kNormalStyle));
        main->ShowWindow(SW_SHOWNORMAL);
        main->ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        AgainMessageBox(GetSafeHwnd(),
                        "将切换到全屏状态。\n可用Alt+Enter组合键或是单击左下角的“菜单”返回到非全屏状态!", "提示",
                        0x2000030, 0, FALSE, "切换到全屏状态");
        SetOption(kFullScreen, true);
        ::SetWindowLong(main->GetSafeHwnd(), GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
        main->ShowWindow(SW_SHOWMAXIMIZED);
        if (CControlBar* status = main->LookupDialogBar(CDlgToolBarStatus::kKind); status && !status->IsWindowVisible())
            main->ShowControlBar(status, TRUE, FALSE);
    }
    main->RecalcLayout();
}

int CVqChildFrame::IsAlarmListActive() {
    CWnd* list = AlarmListWindowSlot();
    return list && ::IsWindow(list->GetSafeHwnd()) && list->SendMessage(g_uMsgCompileData, 5, 0) == 1 ? 1 : 0;
}

void CVqChildFrame::ReinitialiseData() {
    // The cached code tables go only when the servers can send them again:
    // offline they are all the program has.
    if (CountConnectedClasses() == 0) {
        ::MessageBox(GetSafeHwnd(), kNoConnectionText, "提示", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The markets' minute files live in the second folder: they are closed
    // before it goes.
    CloseAllFenFiles();
    DeleteDirectoryTree(GetDirectory(DIR_INIT_DAT).GetString());
    DeleteDirectoryTree(GetDirectory(DIR_FENSHI_DAT).GetString());
    ::RequestMarketInitData(2, 258, static_cast<int32_t>(Handle()));
    if (!MultiMarketInitSwitch()) return;
    for (int serverType : {267, 264, 265, 263, 266})
        ::RequestMarketInitData(2, serverType, static_cast<int32_t>(Handle()));
}

void CVqChildFrame::OpenConnectDialog() {
    CCommManager* manager = GetCommManager();
    CCommConnection* quotes = manager ? manager->GetConnection(1) : nullptr;
    if (!quotes || !quotes->HasDll()) {
        // The connect dialog is the communication plug-in's.
        ShowMissingWindowNotice(this, "连接主站");
        return;
    }
    // The reconnect timers stop while the trader chooses; a cancelled
    // dialog gives back the ones that ran.
    std::vector<CCommChannel*> timed;
    for (const auto& [serverClass, channel] : manager->Channels())
        if (channel->m_nTimerId) timed.push_back(channel.get());
    manager->EnableReconnectTimers(false);
    if (!quotes->ShowOptions(1, 0, nullptr)) {
        for (CCommChannel* channel : timed) channel->SetReconnectTimer(true);
        return;
    }
    ConnectChosenServers(*manager, *quotes);
}

void CVqChildFrame::ConnectChosenServers(CCommManager& manager, CCommConnection& quotes) {
    // Served markets and connected classes are learnt again from the new
    // servers' logins.
    SetServedMarketMask(-1, 0);
    manager.AskToConnect();
    if (CEnvironment* env = GetEnvironment(); env && env->LoadWindowStyle()) ApplyPageStyle();
    if (CProfileIni().LoadSiteInfo(GetSiteBlock())) {
        manager.m_bShowSummary = 1;
        manager.ReconnectClass(GetSiteBlock().MainClass(), 1);
    } else {
        quotes.Disconnect();
        ::ReconnectQuotes(&quotes);
    }
    manager.EnableReconnectTimers(true);
}

int CVqChildFrame::OnCommSettings() {
    CCommManager* manager = GetCommManager();
    if (!manager) return 0;
    manager->EnableReconnectTimers(true, -1, true);
    return 1;
}
