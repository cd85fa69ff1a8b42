#include "frames/TaskCodes.h"

#include <cstring>

#include "app/Environment.h"
#include "app/LargeSettings.h"
#include "app/PacketRecords.h"
#include "app/ui/PageOpening.h"
#include "controls/DlgWaitProgress.h"
#include "frames/BlockStatisticsCodes.h"
#include "frames/ChildFrame.h"
#include "frames/FrameAnswerRoad.h"
#include "frames/FrameMenuCommands.h"
#include "tasks/RangeExpansion.h"
#include "frames/SelectionFrameCodes.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewReportAnalysis.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "tasks/ExchangeTable.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"

namespace {

UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

CWnd* LiveHost() {
    CWnd* host = TaskHostWindowSlot();
    return host && ::IsWindow(host->GetSafeHwnd()) ? host : nullptr;
}

void StoreLibraryMaps() { RefreshTaskLibraryMaps(); }

// Stores what the engine reads and starts the task: its result.
int StartTask(CLargeSettings& descriptor, CWnd* notify) {
    SetTaskDescriptor(&descriptor);
    SetTaskNotifyWindow(notify);
    StoreLibraryMaps();
    return StartFormulaTask();
}

// The intelligent selection over the task list; the frame is told its hits.
LRESULT StartIntelligent(CWnd& frame, LPARAM parameter) {
    StoreLibraryMaps();
    SetIntelligentTaskList(reinterpret_cast<IntelligentTaskList*>(parameter));
    SetIntelligentNotifyWindow(&frame);
    return StartIntelligentTask() == 0 ? 1 : 0;
}

LRESULT StopIntelligent(LPARAM parameter) {
    if (parameter == 0) StopIntelligentTask();
    if (CWnd* bar = StatusBarWindowSlot(); bar && ::IsWindow(bar->GetSafeHwnd()))
        bar->SendMessage(CompileDataMessage(), 1, 0);
    return 0;
}

LRESULT RunExchangeCalc(LPARAM parameter) {
    StoreLibraryMaps();
    return WumExchCalc(reinterpret_cast<ExchCheckRecord*>(parameter));
}

CDlgWaitProgress* LiveTaskWindow() {
    CDlgWaitProgress* window = TaskWaitDialog();
    return window && ::IsWindow(window->GetSafeHwnd()) ? window : nullptr;
}

// Window B of a started task: made when none is open (owned by the frame,
// centred on the main frame); a batch task's stop ends the engine's task.
void ShowProgress(CWnd& frame, int kind) {
    CDlgWaitProgress* window = LiveTaskWindow();
    if (!window) window = CDlgWaitProgress::Open(&TaskWaitDialog(), &frame, FALSE, "进行中...", kind);
    if (!window) return;
    window->SetStatusText("进行中...");
    window->m_nKind = kind;
    window->m_pfnStopTask = [] { StopFormulaTask(); };
}

LRESULT CloseProgress() {
    CDlgWaitProgress* window = LiveTaskWindow();
    if (window) window->DestroyWindow();
    return window ? 1 : 0;
}

LRESULT StartFromFrame(CWnd& frame, CLargeSettings* descriptor) {
    if (!descriptor) return CloseProgress();
    ExpandRangeToStockList(descriptor->m_pRangeEntries.get(), nullptr);
    if (StartTask(*descriptor, &frame) != 1) return CloseProgress();
    ShowProgress(frame, kWaitFormulaTask);
    return 1;
}

LRESULT StartForResults(CWnd& frame, WPARAM code, CLargeSettings* descriptor) {
    if (!descriptor) return 0;
    ExpandRangeToStockList(descriptor->m_pRangeEntries.get(), nullptr);
    if (RangeStockList().empty()) {
        if (!(descriptor->m_wOptions & CLargeSettings::kOptionQuietEmptyRange))
            AfxMessageBox("股票范围里没有股票列表，不能选股！");
        return 0;
    }
    CWnd* grid = ResultGridWindowSlot();
    if (grid && !::IsWindow(grid->GetSafeHwnd())) grid = ResultGridWindowSlot() = nullptr;
    CWnd* results = grid ? grid : LiveHost();
    if (StartTask(*descriptor, results ? results : &frame) != 1) return 0;
    if (code != 29864) ShowProgress(frame, kWaitPartialTask);
    return 1;
}

// The report window of the analysis page the frame shows, or null.
CWnd* AnalysisReportOf(CWnd& frame) {
    auto* pageFrame = dynamic_cast<CVqChildFrame*>(&frame);
    auto* page = pageFrame ? dynamic_cast<CViewReportAnalysis*>(pageFrame->GetActiveCutPage()) : nullptr;
    return page ? page->GetReportWindow() : nullptr;
}

// A report asks to run: the analysis page (opened through the menu command
// when the frame shows another page) hands its report the code and gets
// the task descriptor back; the task runs with the report as the window
// its results go to.
LRESULT StartReport(CWnd& frame, WPARAM code, LPARAM argument) {
    auto* pageFrame = dynamic_cast<CVqChildFrame*>(&frame);
    CWnd* target = &frame;
    if (pageFrame && !dynamic_cast<CViewReportAnalysis*>(pageFrame->GetActiveCutPage())) {
        frame.SendMessage(WM_COMMAND, code, 0);
        target = OpenOrActivatePage(26024);
    }
    CWnd* report = target ? AnalysisReportOf(*target) : nullptr;
    if (!report) return 0;
    auto* descriptor = reinterpret_cast<CLargeSettings*>(report->SendMessage(CompileDataMessage(), code, argument));
    if (!descriptor) return 0;
    ExpandRangeToStockList(descriptor->m_pRangeEntries.get(), nullptr);
    if (StartTask(*descriptor, report) != 1) {
        // Nothing runs: the report ends the run it prepared, so that its
        // settings open again. (A busy engine may be running this report.)
        if (FormulaTaskState().load() == kTaskIdle) report->SendMessage(CompileDataMessage(), 5, descriptor->m_wKind);
        return 0;
    }
    ShowProgress(frame, kWaitPartialTask);
    return 1;
}

LRESULT ShowCount(LPARAM parameter) {
    CDlgWaitProgress* window = LiveTaskWindow();
    const auto* record = reinterpret_cast<const RelayRecord*>(parameter);
    if (!window || !record) return 0;
    const int total = ProgressTotal(*record), done = ProgressIndex(*record);
    window->SetStatusText(CString::Formatted("进行中: %i / %i", done, total));
    window->SetProgress(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f);
    return 1;
}

// The frame's own stop: no question, the window stops the task and goes.
LRESULT CancelProgress() {
    CDlgWaitProgress* window = LiveTaskWindow();
    if (!window) return 0;
    window->m_bNoStopQuestion = 1;
    window->m_bStopAllowed = 1;
    window->SendMessage(WM_COMMAND, IDCANCEL, 0);
    return 1;
}

LRESULT PassToHost(WPARAM code, LPARAM parameter) {
    CWnd* host = LiveHost();
    const LRESULT result = host ? host->SendMessage(CompileDataMessage(), code, parameter) : 0;
    if (code == 5) CloseProgress();
    return result;
}

// Code 70: the analysis page shows the period report of the page in front
// for the record's value (bytes 8-11 of the description), and its report
// is handed the value and the record.
LRESULT ShowValueReport(CWnd& frame, LPARAM parameter) {
    constexpr UINT kValueReportCommand = 29913;
    constexpr int kAnalysisPage = 26024;
    auto* pageFrame = dynamic_cast<CVqChildFrame*>(&frame);
    CViewCutPage* page = pageFrame ? pageFrame->GetActiveCutPage() : nullptr;
    const BYTE* record = reinterpret_cast<const BYTE*>(parameter);
    if (!page || !record) return 0;
    const int32_t value = LoadUnaligned<int32_t>(record + 8);
    CStockParam request = page->GetPageRequest();
    std::memcpy(&request.m_code, &value, sizeof value);
    const int kind = ReportKindForCommand(kValueReportCommand);
    if (kind == -1) return 0;
    request.m_lId = kind;
    auto* target = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(kAnalysisPage));
    CViewCutPage* shown = target ? target->GetActiveCutPage() : nullptr;
    if (!shown) return 0;
    shown->ShowPage(request, TRUE, TRUE, 0, FALSE);
    target->ActivateFrame(-1);
    if (auto* analysis = dynamic_cast<CViewReportAnalysis*>(shown))
        if (CWnd* report = analysis->GetReportWindow())
            report->SendMessage(CompileDataMessage(), static_cast<WPARAM>(value), parameter);
    return 1;
}

LRESULT ExpandRange(const std::vector<RangeEntry>* entries) {
    ExpandRangeToStockList(entries, nullptr);
    return reinterpret_cast<LRESULT>(&RangeStockList());
}

}  // namespace

LRESULT HandleTaskCode(CWnd& frame, WPARAM code, LPARAM parameter, bool& handled) {
    handled = true;
    auto* descriptor = reinterpret_cast<CLargeSettings*>(parameter);
    switch (code) {
    case 16: return StartFromFrame(frame, descriptor);
    case 29870:
    case 29871:
    case 29896:
    case 29897:
    case 29913:
    case 29914:
    case 29915:
    case 29916:
    case 29917: return StartReport(frame, code, parameter);
    case 29864:
    case 29865:
    case 29866:
    case 29868: return StartForResults(frame, code, descriptor);
    case 17: return ShowCount(parameter);
    case 18: return CloseProgress();
    case 72: return CancelProgress();
    case 9: StopFormulaTask(); return 0;
    case 67: return ExpandRange(reinterpret_cast<const std::vector<RangeEntry>*>(parameter));
    case 81: return ExpandRange(descriptor ? descriptor->m_pRangeEntries.get() : nullptr);
    case 4:
    case 5: return PassToHost(code, parameter);
    case 25: return StartIntelligent(frame, parameter);
    case 26: return StopIntelligent(parameter);
    case 66: return RunExchangeCalc(parameter);
    case 1: return AddStockListToBlock(frame, parameter);
    case 105: return AddStockToBlock(frame, parameter);
    case 2: return ChooseRangeForWindow(frame, parameter);
    case 22: SelectionWindowSlot() = reinterpret_cast<HWND>(parameter); return 0;
    case 34:
        if (parameter) BlockListWindowSlot() = reinterpret_cast<HWND>(parameter);
        return 0;
    case 70: return ShowValueReport(frame, parameter);
    default: return HandleBlockStatisticsCode(frame, code, parameter, handled);
    }
}
