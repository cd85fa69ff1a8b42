// The program's entry: the crash reporter, the program folder, the
// application object and, with --screenshot FILE, the off-screen run that
// saves a picture of the main window and exits.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "app/ModuleVersions.h"
#include "app/RunLog.h"
#include "shell/StateProbeFields.h"
#include "app/ui/CommandLine.h"
#include "shell/VqApp.h"
#include "pages/ViewMulti.h"
#include "pages/ViewReport.h"
#include "bars/DynNewsColumnSource.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutGannAnalysis.h"
#include "chart/special/CutStarField.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/drawing/DrawingTools.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/panels/CutRMainManager.h"
#include "chart/special/CutMulIndex.h"
#include "dialogs/DataDownloadDlg.h"
#include "dialogs/blocks/BlockSubTypeSelect.h"
#include "dialogs/DataDownloadTempl.h"
#include "dialogs/DataManageSheet.h"
#include "dialogs/layout/DlgIndexUserDef.h"
#include "dialogs/data/CatchScreenDlg.h"
#include "dialogs/data/DataOutput.h"
#include "dialogs/data/DlgExRightsEditor.h"
#include "dialogs/settings/DlgSetLineStyle.h"
#include "dialogs/settings/InputMultiPeriod.h"
#include "dialogs/settings/SystemParamPage.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "dialogs/settings/TableParamSetting.h"
#include "dialogs/common/ClosePromptDlg.h"
#include "dialogs/common/PeriodSortDlg.h"
#include "dialogs/common/DlgChangePassword.h"
#include "dialogs/layout/LayoutDialogs.h"
#include "dialogs/tools/MoveCostDlg.h"
#include "dialogs/tools/ToolWindows.h"
#include "dialogs/trading/DlgToolBarInfoXiaDan.h"
#include "dialogs/trading/DlgBrokerList.h"
#include "dialogs/trading/ReplayDlg.h"
#include "app/MainFrameAccess.h"
#include "controls/SettingDialogHooks.h"
#include "controls/SettingsSheetOpener.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "frames/ClosePromptRunner.h"
#include "frames/ChangePasswordDialogHook.h"
#include "frames/DataDownloadOpener.h"
#include "frames/IndexStatusHost.h"
#include "frames/MainFrame.h"
#include "frames/TickerBlockQuery.h"
#include "frames/ChildFrame.h"
#include "frames/VqChildFrame.h"
#include "grid/ColumnCatalogue.h"
#include "grid/TickerColumnChoices.h"
#include "grid/reports/analysis/GridBlockReport.h"
#include "grid/reports/analysis/GridIntensityReport.h"
#include "dialogs/blocks/PIMBlockWIZDlg.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "pages/ViewSortReport.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableTabStrip.h"
#include "grid/table/MarketMenus.h"
#include "frames/FrameMenuFillers.h"
#include "grid/reports/right/RightPanelHosts.h"
#include "grid/table/TableBaseWnd.h"
#include "grid/reports/analysis/GridSelectionResult.h"
#include "info/InfoContentShow.h"
#include "info/DlgAutoInfoPrompt.h"
#include "info/service/InfoServiceDialogs.h"
#include "html/editor/view/PublishHtmlEditor.h"
#include "html/views/VqHtmlDlg.h"
#include "info/InfoSend.h"
#include "info/MemoInfoDataBrowseDlg.h"
#include "info/service/VqFloatWnd.h"
#include "frames/FrameSubCodes.h"
#include "info/reports/PimStockYjbg.h"
#include "info/rss/RSSDataBrowser.h"
#include "info/rss/RSSFetchJob.h"
#include "html/browser/HtmlBarPageDlg.h"
#include "html/browser/HtmlInfoDlg.h"
#include "info/PimPrompList.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageDialogPrompt.h"
#include "pages/ProgramPageFrames.h"
#include "pages/ViewCutPage.h"
#include "pages/PageRequests.h"
#include "platform/CrashReport.h"
#include "platform/DynLib.h"
#include "platform/GuiTask.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/FileDialogStart.h"
#include "platform/ui/OffscreenScreen.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/alarms/AlarmFrameCodes.h"
#include "tasks/monitor/MonitorFrameCodes.h"

#if defined(__SANITIZE_ADDRESS__)
// The font library keeps its caches until the process ends, and the desktop
// bus library one buffer of the window system's connection; the leak checker
// is told so, so that a sanitizer run reports only the program's own leaks.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

// The one application object, constructed before main runs.
static CVqApp theApp;

// The screen of the off-screen picture: the most common desktop.
constexpr int kScreenshotWidth = 1920, kScreenshotHeight = 1080;

// The executable's version record, found by the upgrade check.
CORVEL_MODULE_VERSION_RECORD("corvelstar.exe")

int main(int argc, char** argv) {
    InstallCrashReporter();
    // Exceptions that leave a message handler or a posted task are kept in
    // the run log (and on standard error for whoever watches).
    guitask::SetUnhandledErrorReporter([](const char* text) {
        AppendRunLog(text);
        std::fprintf(stderr, "%s\n", text);
    });
    if (IsHelpRequest(argc, argv)) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
    if (const std::string bad = FindBadArgument(argc, argv); !bad.empty()) {
        std::fprintf(stderr, "corvelstar: %s\n%s", bad.c_str(), CommandLineUsage());
        return 2;
    }
    // A profile refused for its size is told in the run log.
    ini::SetNoticeSink([](const char* text) { AppendRunLog(text); });
    LauncherOptions options = SplitLauncherOptions(argc, argv);
    SetProgramFolder(ResolveProgramFolder(options.home));
    dynlib::SetLibraryFolder(GetProgramFolder().view());
    // A file dialog given no folder opens in the program folder.
    SetFileDialogStartFolder(GetProgramFolder().GetString());
    // Window places, recent lists and settings of the user's store belong to
    // this program folder.
    registry::SetStoreScope(path::ToNative(GetProgramFolder().str()));
    LoadTrustedCodeLists();
    // Reports go to the program folder's log folder, named like the program.
    InstallCrashReporter(path::ToNative(GetDirectory(DIR_HQ_LOG).GetString()) +
                         path::FileName(CrashReportPathFor(process::CurrentExecutablePath())));

    std::vector<char*> appArgv;
    for (std::string& arg : options.appArgs) appArgv.push_back(arg.data());
    appArgv.push_back(nullptr);
    int appArgc = static_cast<int>(appArgv.size()) - 1;

    // The report page shows its quote table.
    InstallTableWindowOps();
    InstallGridFrameSteps();
    InstallSelectionResultGrid();
    // The right-hand strip's table panels.
    InstallRightPanelHosts();
    InstallRankingPanes();
    InstallSortReportPage();
    // The frames send their request batches through the chart library.
    InstallChartFrameRoutes();
    InstallIntradayPage();
    InstallIndexPages();
    InstallGannPage();
    InstallMultiIndexPage();
    InstallStarFieldPage(&GetColumnCaption);
    // Chart hosts show stocks' bars on the K-line page.
    InstallKLinePage();
    // The K-line figures make their drawings with the drawing tools.
    InstallDrawingTools();
    InstallRightPanel();
    // The page frames answer the price alarm's codes.
    InstallAlarmFrameCodes();
    // The formula monitors' codes.
    InstallMonitorFrameCodes();
    // The ticker's column menu shows the quote-field columns' captions.
    InstallTickerColumnChoices();
    // The status bar's settings dialog of its index tickers.
    IndexStatusHost::TickerSettingsDialog() = [](int* seconds, int* showThird, int* showFourth) {
        CDlgIndexUserDef dialog(AfxGetMainWnd());
        dialog.m_pSeconds = seconds;
        dialog.m_nShowThird = *showThird;
        dialog.m_nShowFourth = *showFourth;
        if (dialog.DoModal() != IDOK) return false;
        *showThird = dialog.m_nShowThird;
        *showFourth = dialog.m_nShowFourth;
        return true;
    };
    // The page frame's analysis windows.
    GetAnalysisDialogOpeners().replay = [](CVqView* page, int pageKind, CWnd* parent) {
        CReplayDlg dialog(page, pageKind, parent);
        dialog.DoModal();
    };
    GetAnalysisDialogOpeners().moveCost = [](CWnd* parent) {
        CMoveCostDlg dialog(parent);
        dialog.DoModal();
    };
    // The calculators and comparison windows of the tools menu.
    GetAnalysisDialogOpeners().toolWindow = [](unsigned id, CWnd* frame) {
        if (id == 29811) return ShowHtmlCommandDialog(SW_SHOW) != nullptr;
        return OpenToolWindowFor(id, frame);
    };
    // The wizard's broker seats and stocks chosen without a typed number.
    GetAnalysisDialogOpeners().brokerList = [](const char* seat) {
        return CDlgBrokerList::OpenForSeat(AfxGetMainWnd(), seat) ? 1 : -1;
    };
    GetAnalysisDialogOpeners().periodSort = [](int start, int end, const std::vector<RangeEntry>* range, CWnd* parent) {
        CPeriodSortDlg dialog(parent);
        dialog.m_startTime = CTime(start / 10000, start / 100 % 100, start % 100, 0, 0, 0);
        dialog.m_endTime = CTime(end / 10000, end / 100 % 100, end % 100, 0, 0, 0);
        if (range) {
            std::vector<RangeEntry> copies(range->begin(), range->end());
            PeriodSortRange() = std::move(copies);
        }
        dialog.DoModal();
    };
    GetAnalysisDialogOpeners().stockPage = [](const StockInfo* stock) {
        return CVqGridTable::OpenStockFromList(stock, nullptr, nullptr, 0);
    };
    // The main menu's market and ranking pop-ups list what the quote tables offer.
    MarketMenuItemsAppender() = &AppendMarketMenuItems;
    RankingMenuInserter() = [](CWnd* owner, CMenu* menu, UINT firstCommand, int at) {
        RankingMenuContext context;
        context.menu = menu;
        context.firstCommand = firstCommand;
        context.insertAt = at;
        BuildRankingMenu(0, 0, owner, &context, 0);
        return context.insertAt;
    };
    // 修改密码: the dialog for the logged-in user; its record is what the frame sends.
    SetChangePasswordDialog([](const std::string& user, PasswordAccountBlock& account) {
        CDlgChangePassword dialog(GetMainFrameWnd());
        std::memcpy(dialog.m_record.m_szUser, user.data(), std::min(user.size(), sizeof dialog.m_record.m_szUser));
        if (dialog.DoModal() != IDOK) return false;
        static_assert(sizeof(PasswordChangeRecord) == std::tuple_size_v<PasswordAccountBlock>);
        std::memcpy(account.data(), &dialog.m_record, account.size());
        return true;
    });
    // The update service's close prompt, with its countdown and "no more" box.
    SetClosePromptRunner([](const char* text, int waitMs, BOOL* ticked) {
        CClosePromptDlg dialog(text, waitMs, GetMainFrameWnd());
        const int answer = static_cast<int>(dialog.DoModal());
        if (ticked) *ticked = dialog.m_bNoMorePrompt ? TRUE : FALSE;
        return answer;
    });
    // The main window's trading bar (kind 0x1007).
    SetTradingBarMaker(&MakeTradingBar);
    // The settings commands open the system settings sheet.
    SettingsSheetOpener() = &SetupOptionsDialog;
    // An option of the parameter pages in a settings list opens the sheet on 基本参数设置.
    OptionDialogRunner() = [](EnvOptionItem&, CWnd* parent) { return SetupOptionsDialog(parent, 294); };
    // A colour row's line-style button sets that item's pen style and width.
    LineStyleDialogRunner() = [](CLineAttr& item, CWnd* parent) {
        CDlgSetLineStyle dialog(&item, parent);
        return dialog.DoModal();
    };
    // 多日线图 asks for the period's length; the strength report's day counts.
    MultiPeriodDialogRunner() = [](CWnd* parent) {
        CInputMultiPeriod dialog(parent);
        return dialog.DoModal();
    };
    CGridIntensityReport::SetDaysEditor(&EditIntervalDays);
    CGridBlockReport::CategoryChooser() = [](CWnd* owner, CString& chosen) {
        CBlockSubTypeSelect dialog(owner);
        if (dialog.DoModal() != IDOK) return false;
        chosen = dialog.m_strResult;
        return true;
    };
    // The reports' field groups and column formats.
    InstallLayoutDialogs();
    // Saved parameters restart a running page turn with the new period.
    CSystemParamPage::AfterSave() = [] {
        CVqChildFrame* frame = GetActiveChildFrame();
        auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
        if (!page || !page->m_bAutoPageTurn) return;
        page->SetAutoPageTurn(0);
        page->SetAutoPageTurn(1);
    };
    // Side connections for bulk requests (made one second after start-up).
    InstallDownloadTemplates();
    // 数据下载 opens a download window of its own.
    DataDownloadOpener() = [] { return StartDownloadDialogThread(new CDataDownload) != nullptr; };
    // 数据维护 installs data files through the page frame's install job.
    DataManageSheetOpener() = &RunDataManageSheet;
    ExRightsEditorOpener() = &OpenExRightsEditor;
    ScreenCaptureRunner() = &RunScreenCapture;
    SetExportPrompt(&PromptWithDataOutput);
    // Its information icon lists the received information pop-ups.
    IndexStatusHost::InformationList() = [] { CPimPrompList(nullptr).DoModal(); };
    // The table's tab strip chooses its block in the block wizard.
    SetBlockWizardRunner([](CWnd* owner, CString& block) {
        PIMBlockWIZDlg wizard(owner);
        const int result = static_cast<int>(wizard.DoModal());
        if (result == IDOK) block = wizard.m_strBlockName;
        return result;
    });
    // The ticker's block source takes its block from the block wizard.
    BlockChoiceRunner() = [](CWnd* owner, CString* block) {
        PIMBlockWIZDlg wizard(owner);
        if (wizard.DoModal() != IDOK || wizard.m_strBlockName.IsEmpty()) return false;
        *block = wizard.m_strBlockName;
        return true;
    };
    // The chart pages' items, the ticker's bulletins and the frame's record
    // lists open in the information browse dialog.
    InstallInfoContentShowers();
    // Pushed commentary opens the floating commentary window.
    InstallCommentaryWindow();
    // 资讯信息 and the grade application open the information service's dialogs.
    InstallInfoServiceDialogs();
    // The HTML pop-up pages (messages, coins) and the bars' HTML pages open
    // as information dialogs.
    InstallHtmlPopups();
    InstallHtmlBarPages();
    // Pushed items, address notices and alarm hits show in the information
    // pop-up.
    InstallInfoPrompt();
    // The pages' 备忘录 command opens the memo browser.
    InstallMemoBrowser();
    // 28694 opens the information publishing window, its editor the HTML
    // editor.
    InstallInfoSendOpener();
    InstallPublishHtmlEditor();
    // A page frame hands a stock list to the report search.
    ReportSearchOpenerHook() = &OpenReportSearch;
    // The intraday page's news figure hosts the news panel.
    InstallRSSDataBrowser();
    // A page that a command needs and that does not exist yet is offered in
    // the page dialog.
    InstallPageDialogPrompt();
    // What the page framework asks of the page frames works on the program's frames.
    InstallProgramPageFrames();
    // Page frames name their pages' stocks for requests sent outside them.
    InstallPageCodeCollector();
    // The keyboard wizard opens over the alarm dialogs too, and its page
    // choices open pages by name.
    InstallKeyboardWizardOpener([](CWnd* target, const MSG* message) -> BOOL {
        return CVqChildFrame::OpenKeyboardWizard(target, message) != nullptr;
    });
    CVqChildFrame::SetPageNameOpener([](const char* name) { return PageFrames().OpenLayout(name); });
    // The tab strips' page menu and new layout reach the frames.
    InstallPageTabHooks();

    if (!options.screenshot.empty()) {
        // The picture is drawn off-screen whether or not a display exists,
        // on a common desktop's screen, so it shows what a first start
        // shows there (the main window opens maximised).
        UseOffscreenScreen(kScreenshotWidth, kScreenshotHeight);
        theApp.m_screenshotPath = options.screenshot;
    }
    // The end-to-end tests read what the window shows (off without CORVEL_E2E_PROBE).
    theApp.m_onMainWindowShown = &StartStateProbe;
    const int result = AfxWinMain(appArgc, appArgv.data());
    // The monitors' workers end before the objects they read go.
    ReleaseFormulaMonitors();
    // News fetches still running stop, or are let go after a short wait.
    ShutdownRSSFetches(3000);
    // So do the report queries; their dialogs go.
    CloseStockYjbgDialogs(3000);
    return result;
}
