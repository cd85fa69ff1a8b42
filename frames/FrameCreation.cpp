/*
 * Runs the program-wide work tied to the creation, closing and destruction of page frames.
 * OnPageFrameCreated sets the file names and then calls InitCommunicationOnce, whose last steps
 * create the ticker from one of those names. File-level flags keep the wiring and the first
 * frame's start-up message from running twice, and g_closingAllPages lets PageFrameMayClose pass
 * even for the last frame. The ticker's visibility is saved by ToggleFrameTicker and read back by
 * CreateFrameTicker under the same profile key.
 */
#include "frames/FrameCreation.h"

#include "app/ui/MissingWindowNotice.h"

#include "dialogs/KeyboardWizard.h"

#include <cstring>

#include "frames/InitPackageQueue.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/ServerSettingsWorker.h"

#include "app/ColumnGroup.h"
#include "app/MainFrameAccess.h"
#include "app/ProfileHelpers.h"
#include "app/ProfileIni.h"
#include "frames/FormulaLibraryStartup.h"
#include "frames/LocalStoreStartup.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/SharedColorItems.h"
#include "frames/ChildFrame.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "bars/IndexStatusBar.h"
#include "chart/painter/MoveCostData.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/OpenPrompt.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/LocalCodeTables.h"
#include "data/NegativeIndexTexts.h"
#include "frames/BlockHooks.h"
#include "frames/FrameFormulaDataHost.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/PageNameMap.h"
#include "comm/RequestSending.h"
#include "frames/TickerBlockQuery.h"
#include "platform/ui/ChartDC.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

bool g_communicationInitialised = false;
bool g_firstFrameStarted = false;
bool g_closingAllPages = false;
DWORD g_mainWindow = 0;
CString g_tickerFileName = "dynnews.ini";
CString g_welcomePageName = "welcome.htm";

}  // namespace

// With the variant "x", "dynnews.ini" has its dot at index 7 and becomes "dynnews" + "_x" +
// ".ini". A base without a dot gets the suffix at its end, and an empty variant leaves the base
// unchanged.
CString VariantFileName(const char* base, const CString& variant) {
    CString name(base);
    if (variant.IsEmpty()) return name;
    const int dot = name.Find('.');
    if (dot < 0) return name + "_" + variant;
    return name.Left(dot) + "_" + variant + name.Mid(dot);
}

const CString& GetTickerFileName() { return g_tickerFileName; }
const CString& GetWelcomePageName() { return g_welcomePageName; }

namespace {

// The scrolling ticker lives in the status bar's index window; it takes
// part in the answer road like an open dialog.
void PaintStatusTickers(CDC* dc, const CRect& rect, int) {
    if (CIndexStatusBar* bar = GetIndexStatusBar()) bar->PaintTickerCells(dc, rect, true);
}

void CreateFrameTicker() {
    CIndexStatusBar* status = GetIndexStatusBar();
    // The ticker is a child of the index window, so that window must exist first; a ticker already
    // made is kept.
    if (!status || !status->GetSafeHwnd() || GetDynNewsWnd()) return;
    InstallTickerBlockQuery();
    CDynNewsWnd* ticker = CreateDynNewsWnd(status, GetMainFrameWnd(), g_tickerFileName.GetString(), &PaintStatusTickers);
    if (!ticker) return;
    RegisterOpenDialog(ticker->GetSafeHwnd());
    CWinApp* app = AfxGetApp();
    // The stored number is passed to ShowWindow as it is: 5 is SW_SHOW and 0 is SW_HIDE. The
    // default -1 means nothing was saved, and the ticker then keeps the visibility it was created
    // with.
    const int show = app ? static_cast<int>(app->GetProfileInt("system", "滚动条是否显示", -1)) : -1;
    if (show != -1) ticker->ShowWindow(show);
    status->RecalcLayout();
    // The block source asks the active page frame, which exists only once
    // this first frame is up: the ticker reloads its block then.
    static char blockName[sizeof GetDynNewsSettings().blockName];
    // The message is posted, so its pointer is read after this function has returned. The static
    // buffer keeps the name alive until then; a local array would leave the pointer dangling.
    std::memcpy(blockName, GetDynNewsSettings().blockName, sizeof blockName);
    blockName[sizeof blockName - 1] = 0;
    ticker->PostMessage(g_uMsgCompileData, 2, reinterpret_cast<LPARAM>(blockName));
}

}  // namespace

int InitCommunicationOnce(HWND) {
    if (g_communicationInitialised) return 0;
    // Set before the work, so a call that arrives while the steps below run returns 0 instead of
    // wiring everything twice. A step that fails is not repeated by a later call.
    g_communicationInitialised = true;
    CWnd* main = GetMainFrameWnd();
    g_mainWindow = main ? HandleFromHwnd(main->GetSafeHwnd()) : 0;
    // Initials, local markets, code-table caches, the local channel to the
    // main window, the snapshot files and the local market answer.
    StartLocalStoreOnce(g_mainWindow);
    // The chart drawing context's shared pen and brush.
    CChartDC::CreatePrintResources();
    WireFormulaLibrary();
    InstallFrameFormulaDataHost();
    // The cost distribution starts with nothing computed; its layer colours,
    // then the saved settings over the defaults.
    InitCostDistribution();
    // The colours come before LoadMoveCostData so that saved settings have the last word over the
    // defaults.
    RefreshCostColours();
    LoadMoveCostData();
    if (CCommManager* manager = GetCommManager()) {
        manager->SetAutoReconnect(0);
        manager->CreateChannels(g_mainWindow, g_uMsgCommData, 1, 1, 1, 1, 1, 1, 0, nullptr, 0);
    }
    InstallBlockHooks();
    BuildBlockIndexTable(false);
    BuildFormerNameTable(false);
    if (auto build = GetFrameStartupSteps().buildColumnCatalogue) build();
    LoadFinanceFile("");
    LoadExRightsFile("");
    LoadNegativeIndexSettings();
    CreateFrameTicker();
    RefreshOwnStockMarks();
    return 1;
}

void OnPageFrameCreated(CVqChildFrame* frame) {
    if (!frame) return;
    const CString variant = GetIniStringDefault("VersionInfo", "VerName", GetFilterMenuFilePath(), "");
    g_tickerFileName = VariantFileName("dynnews.ini", variant);
    g_welcomePageName = VariantFileName("welcome.htm", variant);
    // The names above must be set by now: on the first frame this call creates the ticker, which
    // opens with g_tickerFileName.
    InitCommunicationOnce(frame->GetSafeHwnd());
    if (!g_firstFrameStarted) {
        // Set before the message, because SendMessage runs the handler at once and a frame created
        // from it must not start this block again.
        g_firstFrameStarted = true;
        ReloadSharedColorItems(0);
        frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain, 0);
    }
}

void OnPageFrameDestroyed(CVqChildFrame* frame) {
    if (!frame || IsProgramClosing() || !frame->HasPageRecord()) return;
    // Another frame may have registered the same page name since; the entry is removed only while
    // it still leads to this frame.
    if (FindFrameByPageName(frame->PageRecordRef().m_strName) == frame)
        UnregisterPageName(frame->PageRecordRef().m_strName);
}

// With one registered name left the count test fails, so the frame stays unless the program or all
// pages are closing.
bool PageFrameMayClose() { return IsProgramClosing() || g_closingAllPages || CountRegisteredPageNames() > 1; }

void SetClosingAllPages(bool closing) { g_closingAllPages = closing; }

void ShutdownGlobalObjects() {
    // The login workers go first: they write the market tables and the
    // login values that the steps below release.
    StopInitPackageWorker(std::chrono::milliseconds(1000));
    // Both waits are bounded, by one second above and five seconds here, so a stuck worker cannot
    // hold up the closing for good.
    WaitForServerSettingsWorkers(std::chrono::milliseconds(5000));
    ReleasePluginObjects();
    SetKeyboardWizardWindow(nullptr);  // the plug-in destroyed it
    ReleaseColumnCatalogue();
    CloseOpenPrompts();
    DestroyDynNewsWnd(nullptr);
}

bool HasFrameTicker() {
    CDynNewsWnd* ticker = GetDynNewsWnd();
    return ticker && ::IsWindow(ticker->GetSafeHwnd());
}

// Reads the ticker's own style bit, so the answer does not depend on whether its parent windows
// are visible.
bool IsFrameTickerShown() { return HasFrameTicker() && (GetDynNewsWnd()->GetStyle() & WS_VISIBLE) != 0; }

bool ToggleFrameTicker() {
    CIndexStatusBar* status = GetIndexStatusBar();
    if (!HasFrameTicker() || !status || !::IsWindow(status->GetSafeHwnd())) return false;
    const bool show = !IsFrameTickerShown();
    GetDynNewsWnd()->ShowWindow(show ? SW_SHOW : SW_HIDE);
    status->RecalcLayout();
    // 5 and 0 are the values of SW_SHOW and SW_HIDE, since CreateFrameTicker hands the number
    // straight to ShowWindow at the next start.
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("system", "滚动条是否显示", show ? 5 : 0);
    return true;
}

// Clears the flags, file names and page-name map so the first-frame path can run again; the ticker
// window and the channels already made are left alone.
void ResetFrameCreationForTesting() {
    g_communicationInitialised = false;
    g_firstFrameStarted = false;
    SetProgramClosing(false);
    g_closingAllPages = false;
    g_tickerFileName = "dynnews.ini";
    g_welcomePageName = "welcome.htm";
    ClearPageNameMap();
}
