// The window half's road of a server's answers: the whole terminal (the
// application object's start-up over a small demo folder, the program's own
// page wiring) with four page frames, the start page's quote board, a
// stock's intraday page with its right-hand strip, the stock's K-line page
// and the leading index page (F3). Every input is one answer as the
// communication plug-in hands it to the main window: through the frame's
// intake, its dispatcher of server answers and the forward to the page, its
// cuts, panels and grids, then the pending paints and timers and a drawing
// of the page.
//
// Input: the first byte chooses the page frame (bits 0-1), whether the
// answer counts as an answer to the current request (bit 7: the program's
// request serial is set to the answer's index byte first), whether it came
// through the local store's channel (bit 6) and whether it is still
// arriving (bit 5: half of it received); the rest is the answer.
//
// With CORVEL_FUZZ_WRITE_SEEDS=DIR the set-up writes every answer the local
// store gave the pages while they opened into DIR, one file each, in the
// input's form (the seeds of fuzz/corpus/server_answers).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/VqApp.h"
#include "app/ui/VqWinApp.h"
#include "chart/drawing/DrawingTools.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/panels/CutRMainManager.h"
#include "comm/CommDll.h"
#include "data/BarRecord.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "frames/ChildFrame.h"
#include "frames/DlgToolBarRight.h"
#include "frames/MainFrame.h"
#include "frames/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "fuzz/FuzzTarget.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "grid/reports/ViewSortReport.h"
#include "grid/reports/right/RightPanelHosts.h"
#include "grid/table/TableBaseWnd.h"
#include "pages/PageFrames.h"
#include "pages/PageRequests.h"
#include "pages/PageSwitching.h"
#include "pages/VqDocManager.h"
#include "pages/ViewCutPage.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

constexpr DWORD kDataEvent = 32;
constexpr DWORD kCompletePacket = 4;
// A server connection the terminal does not know: its answers take the
// server's road, not the local store's.
constexpr DWORD kServerHandle = 0x5EED;
enum Page { kBoard, kIntraday, kKLine, kIndex, kPageCount };
constexpr const char* kPageNames[kPageCount] = {"board", "intraday", "kline", "index"};

StockCode Code(WORD market, const char* code) {
    StockCode c{};
    c.m_wMarket = market;
    std::memcpy(c.m_szCode, code, std::strlen(code));
    return c;
}

std::string Packet(uint16_t type, const StockCode& code, const std::string& body, int16_t count = 0) {
    RequestHeader head{};
    head.m_wType = type;
    head.m_byIndex = static_cast<uint8_t>(NextRequestSerial(0));
    head.m_lKey = 77;
    head.m_code = code;
    head.m_nCount = count ? count : static_cast<int16_t>(-static_cast<int>(body.size()));
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) + body;
}

std::string CodeBody(const StockCode& code, size_t size = 8) {
    std::string body(reinterpret_cast<const char*>(&code), sizeof code);
    body.resize(size, '\0');
    return body;
}

std::string BarsPacket(uint16_t type, const StockCode& code, int16_t kind, uint16_t count) {
    BarRequest request{};
    request.m_nPeriod = 1;
    request.m_wCount = count;
    request.m_nKind = kind;
    request.m_code = code;
    return Packet(type, code, std::string(reinterpret_cast<const char*>(&request), sizeof request));
}

// The requests of the pages' kinds for a stock, as the local store answers
// them: quotes, the visible window, the minute trend and its book sums,
// ticks, day and minute bars, the chart's bars, an index's day trend.
std::vector<std::string> PageRequests(const StockCode& code) {
    const std::string codes(reinterpret_cast<const char*>(&code), sizeof code);
    return {
        Packet(0x0201, code, codes, 1),
        Packet(0x0E05, code, codes, 1),
        Packet(0x0301, code, CodeBody(code)),
        Packet(0x0303, code, CodeBody(code)),
        Packet(0x0603, code, CodeBody(code) + std::string("\x12\x00", 2)),
        Packet(0x0601, code, CodeBody(code)),
        BarsPacket(0x0402, code, kDataDayBars, 30),
        BarsPacket(0x0402, code, kDataMinuteBars, 60),
        BarsPacket(0x0E07, code, kDataDayBars, 20),
        Packet(0x0304, code, CodeBody(code, 12)),
    };
}

// Every answer the local store delivers while the pages open, kept when
// seeds are asked for, and handed to the main window as the store does.
struct SeedRecorder {
    std::string folder;
    int page = kBoard;
    std::map<std::string, int> written;
};
SeedRecorder& Recorder() {
    static SeedRecorder recorder;
    return recorder;
}

void KeepSeed(const CommNotify* event) {
    SeedRecorder& r = Recorder();
    if (r.folder.empty() || event->m_state != kCompletePacket || !event->m_pData || event->m_dwReceived < 20) return;
    WORD type;
    std::memcpy(&type, event->m_pData, sizeof type);
    char name[64];
    std::snprintf(name, sizeof name, "%s_%04x", kPageNames[r.page], type);
    // Two answers of a type for each page at most: the fuzzer grows the rest.
    if (++r.written[name] > 2) return;
    std::string bytes(1, static_cast<char>(0x80 | r.page));
    bytes.append(reinterpret_cast<const char*>(event->m_pData), event->m_dwReceived);
    fuzz::WriteFile(r.folder + "/" + name + "_" + std::to_string(r.written[name]), bytes);
}

bool SendAnswerEvent(DWORD window, UINT message, CommNotify* event) {
    const HWND hwnd = HwndFromHandle(window);
    if (!::IsWindow(hwnd)) return false;
    KeepSeed(event);
    ::SendMessage(hwnd, message ? message : g_uMsgCommData, 0, reinterpret_cast<LPARAM>(event));
    return true;
}

// The program's wiring of the pages, their tables and panels (app/main.cpp)
// without the dialogs, which would wait for a trader.
void InstallPageWiring() {
    InstallTableWindowOps();
    InstallGridFrameSteps();
    InstallRightPanelHosts();
    InstallRankingPanes();
    InstallSortReportPage();
    InstallChartFrameRoutes();
    InstallIntradayPage();
    InstallIndexPages();
    InstallKLinePage();
    InstallDrawingTools();
    InstallRightPanel();
    InstallPageCodeCollector();
    InstallPageTabHooks();
}

class Terminal {
public:
    bool Start();
    // The page frame of the kind, active in the main window.
    CVqChildFrame* Activate(int page);
    CWnd* Main() const { return m_app ? m_app->m_pMainWnd : nullptr; }
    CVqChildFrame* Frame(int page) const;
    CViewCutPage* PageOf(int page) const;

private:
    bool OpenStockPage(int page, const StockCode& code);

    std::unique_ptr<CVqApp> m_app;
    HWND m_frames[kPageCount] = {};
    int m_active = -1;
    bool m_answerRequests = true;
    MessageBoxRecorder m_boxes;  // every box answered with its default button
};

bool Terminal::Start() {
    // The windows are drawn off the screen, whatever display there is.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!AfxEnsureUiRuntime()) return false;
    const std::string home = fuzz::ScratchFolder() + "/terminal/";
    ::mkdir(home.c_str(), 0700);
    registry::SetStoreFolderForTesting(home + "registry");
    SetProgramFolder(home.c_str());
    SetMainProfilePath("CorvelStar.ini");
    // No plug-in library beside the target: no box and no exit for them.
    CCompDll::SetMissingLibraryAction([] {});
    CCommDll::SetMissingLibraryAction([](const char*) {});
    demodata::DemoOptions options;
    options.stocksPerMarket = 5;
    options.dayCount = 40;
    options.minuteDays = 1;
    if (demodata::MakeDemoFolder(home, options, nullptr) == demodata::DemoResult::Failed) return false;
    InstallPageWiring();
    // The pages take the recorder for a server: while the set-up opens them
    // the local store answers what they ask, later the server stays silent
    // and the inputs are its answers.
    SetServerRequestRecorder([this](const void* request, int length, int, int) {
        if (!m_answerRequests) return length;
        if (CVqDisk* store = LocalDataChannel::FindHandle(GetLocalStoreHandle()))
            store->HandleRequests(static_cast<const uint8_t*>(request), length, 1);
        return length;
    });
    CMainFrame::s_askBeforeExit = 0;
    m_app = std::make_unique<CVqApp>();
    m_app->m_shutdownWatchdogMs = 0;
    m_app->m_args = {CString("corvelstar")};
    if (!m_app->InitInstance() || !Main()) return false;
    Main()->MoveWindow(0, 0, 1200, 760);
    // The local store's answers reach the main window as the program sends
    // them, and are kept as seeds when asked.
    SetAnswerNotifySender(&SendAnswerEvent);
    ProcessPendingEvents();
    m_frames[kBoard] = GetActiveChildFrame(nullptr) ? GetActiveChildFrame(nullptr)->GetSafeHwnd() : nullptr;
    const StockCode shares = Code(0x1101, "600000");
    if (!OpenStockPage(kIntraday, shares)) return false;
    // The intraday page's right-hand strip, as its button shows it.
    PageOf(kIntraday)->ToggleRightBar();
    ProcessPendingEvents();
    CDlgToolBarRight* strip = CDlgToolBarRight::OfFrame(Frame(kIntraday));
    if (!strip || !strip->IsStripShown()) return false;
    if (!OpenStockPage(kKLine, shares)) return false;
    // The K-line page of the stock, as 技术分析 shows it on its page.
    CViewCutPage* kline = PageOf(kKLine);
    kline->ShowPageDescription(TechAnalysisDescription(kline->GetPageRequest(), shares), TRUE, TRUE);
    kline->LayoutWholeArea();
    ProcessPendingEvents();
    // The leading index page, as F3 opens it.
    if (!OpenStockPage(kIndex, shares)) return false;
    SimulateKey(PageOf(kIndex), VK_F3);
    ProcessPendingEvents();
    for (int page = 0; page < kPageCount; ++page)
        if (!PageOf(page)) return false;
    // Each page is answered what its kind asks for, through the local store.
    const StockCode index = Code(0x1100, "1A0001");
    for (int page = 0; page < kPageCount; ++page) {
        Activate(page);
        Recorder().page = page;
        CVqDisk* store = LocalDataChannel::FindHandle(GetLocalStoreHandle());
        if (!store) return false;
        for (const std::string& packet : PageRequests(page == kIndex ? index : shares))
            store->HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
        ProcessPendingEvents();
    }
    m_answerRequests = false;
    return true;
}

bool Terminal::OpenStockPage(int page, const StockCode& code) {
    Recorder().page = page;
    m_app->OnCmdMsg(ID_WINDOW_NEW_COMMAND, CN_COMMAND, nullptr, nullptr);
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    StockInfo* stock = FindStock(&code, false);
    CViewCutPage* shown = frame ? PageFrames().CommandPage(frame) : nullptr;
    if (!shown || !stock) return false;
    m_frames[page] = frame->GetSafeHwnd();
    m_active = page;
    shown->ShowStockRecord(stock, 1);
    ProcessPendingEvents();
    return true;
}

CVqChildFrame* Terminal::Frame(int page) const {
    if (!::IsWindow(m_frames[page])) return nullptr;
    return dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(m_frames[page]));
}

CViewCutPage* Terminal::PageOf(int page) const {
    CVqChildFrame* frame = Frame(page);
    if (!frame) return nullptr;
    if (auto* current = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage))) return current;
    return dynamic_cast<CViewCutPage*>(frame->GetActiveView());
}

CVqChildFrame* Terminal::Activate(int page) {
    CVqChildFrame* frame = Frame(page);
    if (!frame) return nullptr;
    if (m_active != page) {
        auto* main = dynamic_cast<CMDIFrameWnd*>(Main());
        if (main) main->MDIActivate(frame);
        m_active = page;
    }
    return frame;
}

Terminal* g_terminal = nullptr;

}  // namespace

void FuzzSetUp() {
    if (const char* folder = std::getenv("CORVEL_FUZZ_WRITE_SEEDS")) Recorder().folder = folder;
    g_terminal = new Terminal;  // lives until the process ends, as the program's windows do
    if (!g_terminal->Start()) {
        std::fprintf(stderr, "server_answers: the terminal did not start with its four pages\n");
        std::abort();
    }
    Recorder().folder.clear();
}

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    const int page = data[0] & 3;
    CVqChildFrame* frame = g_terminal->Activate(page);
    FUZZ_CHECK(frame != nullptr);
    const uint8_t* answer = data + 1;
    const DWORD length = static_cast<DWORD>(size - 1);
    if ((data[0] & 0x80) && length >= 3) SetRequestSerialForTesting(static_cast<int8_t>(answer[2]));
    CommNotify record{};
    record.m_dwSize = sizeof record;
    record.m_hConnection = (data[0] & 0x40) ? GetLocalStoreHandle() : kServerHandle;
    record.m_dwEvent = kDataEvent;
    record.m_state = kCompletePacket;
    record.m_dwTotal = length;
    record.m_dwReceived = (data[0] & 0x20) ? length / 2 : length;
    record.m_pData = answer;
    g_terminal->Main()->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    // The record comes back as given.
    FUZZ_CHECK(record.m_pData == answer && record.m_dwTotal == length);
    // What the answer made due: posted messages, timers, paints.
    ProcessPendingEvents();
    // Every page frame still stands with its page, and the page draws.
    for (int other = 0; other < kPageCount; ++other) FUZZ_CHECK(g_terminal->PageOf(other) != nullptr);
    CViewCutPage* shown = g_terminal->PageOf(page);
    CRect client;
    shown->GetClientRect(&client);
    const ImageData image = RenderWindowToImage(shown);
    FUZZ_CHECK(image.width == client.Width() && image.height == client.Height());
    return 0;
}
